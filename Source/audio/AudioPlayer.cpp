#include "AudioPlayer.h"

#include "app/PersistentRootProperties.h"
#include "app/RuntimeRootProperties.h"
#include "assimil8or/preset/PresetManagerProperties.h"

#include <cmath>
#include <utility>

namespace
{
    constexpr int numInputChannels = 0;
    constexpr int numOutputChannels = 2;

    // Channel modes of the device (the order of the editors' choices).
    constexpr int masterChannelMode = 0;
    constexpr int stereoRightChannelMode = 2;

    constexpr int lastChannelIndex = PresetProperties::numberOfChannels - 1;

    const juce::Colour configDialogBackground { 0xff808080 };
}

AudioPlayer::AudioPlayer () = default;

AudioPlayer::~AudioPlayer ()
{
    shutdownAudio ();
}

void AudioPlayer::init (juce::ValueTree rootTree, AudioDevice audioDevice)
{
    PersistentRootProperties persistentRootProperties (rootTree);
    RuntimeRootProperties runtimeRootProperties (rootTree, WrapMode::existingOnly, ChangeCallbacks::off);
    const auto runtimeRoot = runtimeRootProperties.getValueTree ();

    PresetManagerProperties presetManagerProperties (runtimeRoot, WrapMode::existingOnly);
    presetProperties.wrap (presetManagerProperties.getPresetVT (PresetManagerProperties::EditPresetName),
                           WrapMode::existingOnly, ChangeCallbacks::off);
    // created when missing, so that the player follows the real sample states whichever of the
    // sample cache and the player is initialised first (the cache takes over an existing tree)
    sampleManagerProperties.wrap (runtimeRoot, WrapMode::createIfMissing, ChangeCallbacks::off);
    audioSettingsProperties.wrap (persistentRootProperties.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);

    audioPlayerProperties.wrap (runtimeRoot, WrapMode::createIfMissing, ChangeCallbacks::on);
    audioPlayerProperties.onShowConfigDialogChange = [this] { showConfigDialog (); };
    audioPlayerProperties.onPlayStateChange = [this] (PlayState playState) { handlePlayStateChange (playState); };
    audioPlayerProperties.onSampleSourceChange = [this] (AudioPlayerProperties::SampleSource sampleSource)
    {
        bindSampleSource (std::get<0> (sampleSource), std::get<1> (sampleSource));
    };
    audioPlayerProperties.onSamplePointsSelectorChange = [this] (SamplePointsSelector) { updateRegion (); };

    // The same callbacks serve every binding of the two zone sets.
    source.channelProperties.onChannelModeChange = [this] (int) { reload (); };
    source.zoneProperties.onSampleChange = [this] (juce::String) { reload (); };
    source.zoneProperties.onSideChange = [this] (int) { reload (); };
    source.zoneProperties.onSampleStartChange = [this] (std::optional<juce::int64>) { handlePointChange (SamplePointsSelector::samplePoints); };
    source.zoneProperties.onSampleEndChange = [this] (std::optional<juce::int64>) { handlePointChange (SamplePointsSelector::samplePoints); };
    source.zoneProperties.onLoopStartChange = [this] (std::optional<juce::int64>) { handlePointChange (SamplePointsSelector::loopPoints); };
    source.zoneProperties.onLoopLengthChange = [this] (std::optional<double>) { handlePointChange (SamplePointsSelector::loopPoints); };
    right.channelProperties.onChannelModeChange = [this] (int) { reload (); };
    right.zoneProperties.onSampleChange = [this] (juce::String) { reload (); };
    right.zoneProperties.onSideChange = [this] (int) { reload (); };
    for (auto* zoneSet : { &source, &right })
        zoneSet->sampleProperties.onStatusChange = [this] (SampleStatus status) { handleSampleStatusChange (status); };

    audioDeviceManager.addChangeListener (this);

    if (audioDevice == AudioDevice::open)
    {
        openAudioDevice (audioSettingsProperties.getAudioDeviceConfig ());
    }
    else if (audioDevice == AudioDevice::openWhenStarted)
    {
        audioOpenPending = true;
        juce::MessageManager::callAsync ([weakThis = juce::WeakReference<AudioPlayer> (this)]
        {
            if (auto* player = weakThis.get ())
                player->openPendingAudioDevice ();
        });
    }
}

void AudioPlayer::openPendingAudioDevice ()
{
    // the set-up stored when it runs, which is the one init found unless the dialog came first
    if (std::exchange (audioOpenPending, false))
        openAudioDevice (audioSettingsProperties.getAudioDeviceConfig ());
}

void AudioPlayer::openAudioDevice (const juce::String& audioDeviceConfig)
{
    // Text that is not XML, XML that is not a "DEVICESETUP", or a set-up naming a device this
    // system does not have: the framework opens the default output device instead. Having no
    // device at all is no error either; the player stays silent.
    std::unique_ptr<juce::XmlElement> storedSetup;
    if (audioDeviceConfig.isNotEmpty ())
        storedSetup = juce::parseXML (audioDeviceConfig);

    audioDeviceManager.initialise (numInputChannels, numOutputChannels, storedSetup.get (), true, {}, nullptr);
    audioDeviceManager.addAudioCallback (&audioSourcePlayer);
    audioSourcePlayer.setSource (this);
    audioOpened = true;
    publishAudioDeviceState ();
}

void AudioPlayer::publishAudioDeviceState ()
{
    const auto deviceOpen = audioOpened && audioDeviceManager.getCurrentAudioDevice () != nullptr;
    audioPlayerProperties.setAudioDeviceOpen (deviceOpen);
    // nothing plays without a device: a pass under way would never end by itself
    if (! deviceOpen && audioPlayerProperties.getPlayState () != PlayState::stop)
        audioPlayerProperties.setPlayState (PlayState::stop, true);
}

void AudioPlayer::shutdownAudio ()
{
    // the dialog shows the selector without owning it
    if (configDialog != nullptr)
        delete configDialog.getComponent ();

    audioOpenPending = false;
    audioDeviceManager.removeChangeListener (this);
    if (audioOpened)
    {
        audioSourcePlayer.setSource (nullptr);
        audioDeviceManager.removeAudioCallback (&audioSourcePlayer);
        audioDeviceManager.closeAudioDevice ();
        audioOpened = false;
        audioPlayerProperties.setAudioDeviceOpen (false);
    }
    cancelPendingUpdate ();
}

void AudioPlayer::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (auto state = audioDeviceManager.createStateXml ())
        audioSettingsProperties.setAudioDeviceConfig (state->toString ());
    if (audioOpened)
        publishAudioDeviceState ();
}

void AudioPlayer::showConfigDialog ()
{
    // one dialog at a time: it shows the player's one selector
    if (configDialog != nullptr)
    {
        configDialog->toFront (true);
        return;
    }

    // the dialog shows and changes the opened device
    openPendingAudioDevice ();

    // Built at its first showing: made with the player, it would scan the audio devices and lay
    // out its controls while the program starts, for a dialog seldom opened.
    if (audioSetupComp == nullptr)
        audioSetupComp = std::make_unique<juce::AudioDeviceSelectorComponent> (audioDeviceManager,
                                                                               0, 0,      // no inputs
                                                                               0, 256,    // outputs
                                                                               false,     // no MIDI input list
                                                                               false,     // no MIDI output selector
                                                                               true,      // channels as stereo pairs
                                                                               false);    // advanced options shown, not behind a button
    audioSetupComp->setBounds (0, 0, configDialogWidth, configDialogHeight);

    juce::DialogWindow::LaunchOptions options;
    options.content.setNonOwned (audioSetupComp.get ());
    options.dialogTitle = configDialogTitle;
    options.dialogBackgroundColour = configDialogBackground;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = true;
    options.useBottomRightCornerResizer = false;
    options.componentToCentreAround = nullptr;
    configDialog = options.launchAsync ();
}

void AudioPlayer::prepareToPlay (int samplesPerBlockExpected, double newSampleRate)
{
    // rendering reads the trees: a device that restarts on its own thread is handled here later
    if (! juce::MessageManager::existsAndIsCurrentThread ())
    {
        juce::MessageManager::callAsync ([weakThis = juce::WeakReference<AudioPlayer> (this), samplesPerBlockExpected, newSampleRate]
        {
            if (auto* player = weakThis.get ())
                player->prepareToPlay (samplesPerBlockExpected, newSampleRate);
        });
        return;
    }

    if (newSampleRate > 0.0 && std::isfinite (newSampleRate))
        sampleRate = newSampleRate;
    if (samplesPerBlockExpected > 0)
        blockSize = samplesPerBlockExpected;
    reload ();
}

void AudioPlayer::releaseResources ()
{
}

void AudioPlayer::getNextAudioBlock (const juce::AudioSourceChannelInfo& bufferToFill)
{
    if (playback.getNextAudioBlock (bufferToFill))
        triggerAsyncUpdate ();
}

void AudioPlayer::handleAsyncUpdate ()
{
    // the callback stopped a finished one-shot pass: tell every wrapper, this one included
    if (playback.takeFinishedOneShot ())
        audioPlayerProperties.setPlayState (PlayState::stop, true);
}

void AudioPlayer::handlePlayStateChange (PlayState playState)
{
    playback.setPlayState (playState);
}

void AudioPlayer::bindSampleSource (int channelIndex, int zoneIndex)
{
    bindZoneSet (source, channelIndex, zoneIndex);

    // the last channel has no neighbour to pair with
    if (source.bound && channelIndex < lastChannelIndex)
        bindZoneSet (right, channelIndex + 1, zoneIndex);
    else
        unbindZoneSet (right);

    reload ();
}

void AudioPlayer::bindZoneSet (ZoneSet& zoneSet, int channelIndex, int zoneIndex)
{
    const auto channelTree = presetProperties.getChannelVT (channelIndex);
    const auto zoneTree = channelTree.isValid () ? ChannelProperties (channelTree).getZoneVT (zoneIndex) : juce::ValueTree ();
    if (! zoneTree.isValid ())
    {
        // wrapping an invalid tree would leave the wrappers on the zone chosen before
        unbindZoneSet (zoneSet);
        return;
    }

    zoneSet.channelProperties.wrap (channelTree, WrapMode::existingOnly, ChangeCallbacks::on);
    zoneSet.zoneProperties.wrap (zoneTree, WrapMode::existingOnly, ChangeCallbacks::on);
    zoneSet.sampleProperties.wrap (sampleManagerProperties.getSamplePropertiesVT (channelIndex, zoneIndex),
                                   WrapMode::createIfMissing, ChangeCallbacks::on);
    zoneSet.bound = true;
}

void AudioPlayer::unbindZoneSet (ZoneSet& zoneSet)
{
    zoneSet.channelProperties.wrap (juce::ValueTree (ChannelProperties::ChannelTypeId), WrapMode::existingOnly, ChangeCallbacks::off);
    zoneSet.zoneProperties.wrap (juce::ValueTree (ZoneProperties::ZoneTypeId), WrapMode::existingOnly, ChangeCallbacks::off);
    juce::ValueTree freshSample (SampleProperties::SampleTypeId);
    SampleProperties::initValueTree (freshSample);
    zoneSet.sampleProperties.wrap (freshSample, WrapMode::existingOnly, ChangeCallbacks::off);
    zoneSet.bound = false;
}

void AudioPlayer::reload ()
{
    // a rendering installs its region with the buffer; otherwise the region follows the points
    if (! preparePlaybackBuffer ())
        updateRegion ();
}

bool AudioPlayer::preparePlaybackBuffer ()
{
    if (! source.bound || source.sampleProperties.getStatus () != SampleStatus::loaded)
        return false;

    // only a Master channel is auditioned
    if (source.channelProperties.getChannelMode () != masterChannelMode)
    {
        playback.replaceBuffer (std::make_unique<AuditionPlayback::Buffer> (numOutputChannels, 0), {});
        return true;
    }

    const AuditionPlayback::RenderSource left { source.sampleProperties.getAudioBufferPtr (),
                                                source.sampleProperties.getSampleRate (),
                                                source.zoneProperties.getSide () };
    std::optional<AuditionPlayback::RenderSource> rightSource;
    const auto isStereoPair = right.bound && right.channelProperties.getChannelMode () == stereoRightChannelMode;
    if (! isStereoPair)
        rightSource = left; // one channel: the zone's side on both outputs
    else if (right.sampleProperties.getStatus () == SampleStatus::loaded)
        rightSource = AuditionPlayback::RenderSource { right.sampleProperties.getAudioBufferPtr (),
                                                       right.sampleProperties.getSampleRate (),
                                                       right.zoneProperties.getSide () };

    const auto sourceRate = left.sampleRate;
    sampleRateRatio = sourceRate > 0.0 && std::isfinite (sourceRate) ? sampleRate / sourceRate : 0.0;

    auto buffer = AuditionPlayback::render (left, rightSource ? &*rightSource : nullptr,
                                            source.sampleProperties.getLengthInSamples (), sampleRate, blockSize);
    const auto region = computeRegion (buffer->getNumSamples ());
    playback.replaceBuffer (std::move (buffer), region);
    return true;
}

AuditionPlayback::Region AudioPlayer::computeRegion (int bufferLength) const
{
    if (! source.bound)
        return {};

    const auto& zone = source.zoneProperties;
    const auto sampleLength = static_cast<double> (source.sampleProperties.getLengthInSamples ());

    if (audioPlayerProperties.getSamplePointsSelector () == SamplePointsSelector::loopPoints)
    {
        const auto loopStart = static_cast<double> (zone.getLoopStart ().value_or (0));
        const auto loopLength = zone.getLoopLength ().value_or (sampleLength);
        return AuditionPlayback::makeRegion (loopStart, loopLength, sampleRateRatio, bufferLength);
    }

    const auto sampleStart = static_cast<double> (zone.getSampleStart ().value_or (0));
    const auto sampleEnd = zone.getSampleEnd () ? static_cast<double> (*zone.getSampleEnd ()) : sampleLength;
    return AuditionPlayback::makeRegion (sampleStart, sampleEnd - sampleStart, sampleRateRatio, bufferLength);
}

void AudioPlayer::updateRegion ()
{
    playback.setRegion (computeRegion (playback.getBufferLength ()));
}

void AudioPlayer::handlePointChange (SamplePointsSelector pointsKind)
{
    if (audioPlayerProperties.getSamplePointsSelector () == pointsKind)
        updateRegion ();
}

void AudioPlayer::handleSampleStatusChange (SampleStatus status)
{
    if (status == SampleStatus::loaded)
    {
        reload ();
        return;
    }

    // the cached samples may go away: stop, and keep nothing rendered from them
    audioPlayerProperties.setPlayState (PlayState::stop, true);
    playback.dropBuffer ();
}
