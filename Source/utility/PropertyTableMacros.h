#pragma once

// Pieces for property classes that drive their getters, setters and callbacks from an X-macro
// table of (name, property text) rows, where each row has an identifier name##PropertyId and a
// callback on##name##Change.

// In initValueTree (with 'tree'): fires the trigger once, so that its property exists.
#define VELTRANE_FIRE_TRIGGER_IN_TREE(name, text) \
    tree.setProperty (name##PropertyId, ! static_cast<bool> (tree[name##PropertyId]), nullptr);

// In valueTreePropertyChanged (with 'property'): calls the trigger's callback and returns.
#define VELTRANE_DISPATCH_TRIGGER(name, text)   \
    if (property == name##PropertyId)           \
    {                                           \
        if (on##name##Change != nullptr)        \
            on##name##Change ();                \
        return;                                 \
    }

// In valueTreePropertyChanged (with 'property'): calls the flag's callback with its value and returns.
#define VELTRANE_DISPATCH_FLAG(name, text)      \
    if (property == name##PropertyId)           \
    {                                           \
        if (on##name##Change != nullptr)        \
            on##name##Change (get##name ());    \
        return;                                 \
    }
