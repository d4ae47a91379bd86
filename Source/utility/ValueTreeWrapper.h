#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <type_traits>

// How a property class attaches to a tree.
enum class WrapMode : int
{
    createIfMissing = 0,
    existingOnly = 1
};

// Whether a property class listens to its tree.
enum class ChangeCallbacks : int
{
    off = 0,
    on = 1
};

namespace ValueTreeWrapperDetail
{
    template <typename T, typename = void>
    struct HasInitValueTree : std::false_type {};
    template <typename T>
    struct HasInitValueTree<T, std::void_t<decltype (T::initValueTree (std::declval<juce::ValueTree&> ()))>> : std::true_type {};

    template <typename T, typename = void>
    struct HasProcessExistingTree : std::false_type {};
    template <typename T>
    struct HasProcessExistingTree<T, std::void_t<decltype (T::processExistingTree (std::declval<juce::ValueTree&> ()))>> : std::true_type {};

    template <typename V>
    V fromVar (const juce::var& value)
    {
        if constexpr (std::is_same_v<V, juce::String>)
            return value.toString ();
        else if constexpr (std::is_same_v<V, bool>)
            return static_cast<bool> (value);
        else if constexpr (std::is_same_v<V, juce::int64>)
            return static_cast<juce::int64> (value);
        else if constexpr (std::is_same_v<V, double>)
            return static_cast<double> (value);
        else
        {
            static_assert (std::is_same_v<V, int>, "ValueTreeWrapper supports int, int64, double, String and bool");
            return static_cast<int> (value);
        }
    }
}

// Base of every property class: T derives from ValueTreeWrapper<T>.
//
// The hooks are static members of T taking the tree:
//     static void initValueTree (juce::ValueTree& tree);        // fills a freshly created tree
//     static void processExistingTree (juce::ValueTree& tree);  // runs after attaching to an existing tree
// Both are optional. They are static because they can run while the base is being
// constructed, before T's own members (its callbacks) exist.
//
// A wrapper cannot be copied or moved: JUCE keeps the listener registration per handle, and
// a moved handle would silently stop listening. Classes that need assignment build it from
// takeOverFrom().
template <typename T>
class ValueTreeWrapper : public juce::ValueTree::Listener
{
public:
    explicit ValueTreeWrapper (juce::Identifier type)
        : treeType (type)
    {
        wrap ({}, WrapMode::createIfMissing, ChangeCallbacks::off);
    }

    ValueTreeWrapper (juce::Identifier type, juce::ValueTree tree, WrapMode wrapMode)
        : treeType (type)
    {
        wrap (tree, wrapMode, ChangeCallbacks::off);
    }

    ValueTreeWrapper (juce::Identifier type, juce::ValueTree tree, WrapMode wrapMode, ChangeCallbacks changeCallbacks)
        : treeType (type)
    {
        wrap (tree, wrapMode, changeCallbacks);
    }

    ~ValueTreeWrapper () override = default;

    ValueTreeWrapper (const ValueTreeWrapper&) = delete;
    ValueTreeWrapper (ValueTreeWrapper&&) = delete;
    ValueTreeWrapper& operator= (const ValueTreeWrapper&) = delete;
    ValueTreeWrapper& operator= (ValueTreeWrapper&&) = delete;

    // Attaches to 'tree' itself, to its first direct child of our type, or (createIfMissing)
    // to a new tree appended to it; then listens or not.
    void wrap (juce::ValueTree tree, WrapMode wrapMode, ChangeCallbacks changeCallbacks)
    {
        wrapOrCreate (tree, wrapMode == WrapMode::createIfMissing);

        if (changeCallbacks == ChangeCallbacks::on)
            data.addListener (this);
        else
            data.removeListener (this);
    }

    juce::ValueTree getValueTree () const { return data; }
    const juce::Identifier& getTreeType () const noexcept { return treeType; }
    bool isValid () const noexcept { return data.isValid (); }

    template <typename V>
    V getValue (const juce::Identifier& property) const
    {
        return ValueTreeWrapperDetail::fromVar<V> (data.getProperty (property));
    }

    // Stores the value with its own variant type; notifies only when the stored value or its
    // type changes, leaving this wrapper out unless includeSelfCallback is true.
    template <typename V>
    void setValue (V value, const juce::Identifier& property, bool includeSelfCallback)
    {
        if (! data.isValid ())
            return;

        static_assert (std::is_same_v<V, int> || std::is_same_v<V, juce::int64> || std::is_same_v<V, double>
                       || std::is_same_v<V, juce::String> || std::is_same_v<V, bool>,
                       "ValueTreeWrapper supports int, int64, double, String and bool");

        data.setPropertyExcludingListener (includeSelfCallback ? nullptr : this, property, juce::var (value), nullptr);
    }

    // Fires a boolean trigger property: flips it and tells every other listener.
    void toggleValue (const juce::Identifier& property)
    {
        setValue<bool> (! getValue<bool> (property), property, false);
    }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override {}
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override {}
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override {}
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override {}
    void valueTreeParentChanged (juce::ValueTree&) override {}

protected:
    // Member-wise take-over used by the assignment operators of the classes that have them:
    // the handle is assigned (a listening wrapper keeps listening, now on the other tree).
    void takeOverFrom (const ValueTreeWrapper& other)
    {
        data = other.data;
        treeType = other.treeType;
    }

    juce::ValueTree data;
    juce::Identifier treeType;

private:
    void wrapOrCreate (juce::ValueTree tree, bool create)
    {
        if (tree.isValid ())
        {
            if (tree.getType () == treeType)
            {
                data = tree;
                processExistingTree ();
            }
            else if (auto child = tree.getChildWithName (treeType); child.isValid ())
            {
                data = child;
                processExistingTree ();
            }
            else if (create)
            {
                createTree ();
                tree.addChild (data, -1, nullptr);
            }
        }
        else if (create)
        {
            createTree ();
        }
    }

    void createTree ()
    {
        data = juce::ValueTree (treeType);
        if constexpr (ValueTreeWrapperDetail::HasInitValueTree<T>::value)
            T::initValueTree (data);
    }

    void processExistingTree ()
    {
        if constexpr (ValueTreeWrapperDetail::HasProcessExistingTree<T>::value)
            T::processExistingTree (data);
    }
};
