#pragma once

#include "utility/ValueTreeWrapper.h"

class AudioManager;
class EditManager;

// "SystemServices" under "RuntimeRoot": the addresses of the application's shared services, so
// that components can reach them through the tree. The services stay owned by the application
// object; only components that live no longer than it may use the addresses. A missing address
// reads as nullptr.
class SystemServices : public ValueTreeWrapper<SystemServices>
{
public:
    SystemServices (juce::ValueTree tree, WrapMode wrapMode, ChangeCallbacks changeCallbacks);

    void setAudioManager (AudioManager* audioManager);
    AudioManager* getAudioManager () const;

    void setEditManager (EditManager* editManager);
    EditManager* getEditManager () const;

    static inline const juce::Identifier SystemServicesTypeId { "SystemServices" };
    static inline const juce::Identifier AudioManagerPropertyId { "audioManager" };
    static inline const juce::Identifier EditManagerPropertyId { "editManager" };

private:
    void setAddress (const void* address, const juce::Identifier& property);
    void* getAddress (const juce::Identifier& property) const;
};
