#pragma once

#include "utility/ValueTreeWrapper.h"

#include <functional>
#include <optional>
#include <utility>

// The kinds of value a preset, channel or zone property holds, and how each is read from and
// written to the tree. The property tables of PresetProperties, ChannelProperties and
// ZoneProperties name one kind per row; the macros below stamp out the getter, the setter, the
// change callback and the change dispatch of a row from its kind.
namespace PropertyKind
{
    template <typename V>
    struct Plain
    {
        using Value = V;
        using Argument = V;

        template <typename Wrapper>
        static Value read (const Wrapper& wrapper, const juce::Identifier& property)
        {
            return wrapper.template getValue<V> (property);
        }

        template <typename Wrapper>
        static void write (Wrapper& wrapper, const juce::Identifier& property, Argument value, bool includeSelfCallback)
        {
            wrapper.template setValue<V> (value, property, includeSelfCallback);
        }
    };

    using Int = Plain<int>;
    using Double = Plain<double>;
    using Bool = Plain<bool>;
    using Text = Plain<juce::String>;

    // A sample or loop point: the stored value -1 (exactly) means "not set". Setters take the
    // plain value, so storing -1 clears the point.
    template <typename V>
    struct Optional
    {
        using Value = std::optional<V>;
        using Argument = V;

        template <typename Wrapper>
        static Value read (const Wrapper& wrapper, const juce::Identifier& property)
        {
            const auto value = wrapper.template getValue<V> (property);
            if (value == static_cast<V> (-1))
                return std::nullopt;
            return value;
        }

        template <typename Wrapper>
        static void write (Wrapper& wrapper, const juce::Identifier& property, Argument value, bool includeSelfCallback)
        {
            wrapper.template setValue<V> (value, property, includeSelfCallback);
        }

        // The value to store for what a getter returned: the point itself, or -1 when empty.
        static Argument toStored (const Value& value) { return value.value_or (static_cast<V> (-1)); }
    };

    using OptionalInt64 = Optional<juce::int64>;
    using OptionalDouble = Optional<double>;
}

// Row pieces, used as  TABLE (VELTRANE_PROPERTY_...)  inside a property class. A table row is
//     X (Name, "identifier", Kind, SetterStyle)
// where Kind names a PropertyKind and SetterStyle is Flag (value, includeSelfCallback) or
// NoFlag (value only; never calls back the own wrapper). ChannelProperties adds a Cv style.
#define VELTRANE_PROPERTY_IDENTIFIER(Name, identifier, Kind, Setter) \
    static inline const juce::Identifier Name##PropertyId { identifier };

#define VELTRANE_PROPERTY_GETTER(Name, identifier, Kind, Setter) \
    PropertyKind::Kind::Value get##Name () const { return PropertyKind::Kind::read (*this, Name##PropertyId); }

#define VELTRANE_PROPERTY_SETTER(Name, identifier, Kind, Setter) VELTRANE_PROPERTY_SETTER_##Setter (Name, Kind)

#define VELTRANE_PROPERTY_SETTER_Flag(Name, Kind) \
    void set##Name (PropertyKind::Kind::Argument value, bool includeSelfCallback) \
    { \
        PropertyKind::Kind::write (*this, Name##PropertyId, value, includeSelfCallback); \
    }

#define VELTRANE_PROPERTY_SETTER_NoFlag(Name, Kind) \
    void set##Name (PropertyKind::Kind::Argument value) \
    { \
        PropertyKind::Kind::write (*this, Name##PropertyId, value, false); \
    }

#define VELTRANE_PROPERTY_CALLBACK(Name, identifier, Kind, Setter) \
    std::function<void (PropertyKind::Kind::Value)> on##Name##Change;

// Inside valueTreePropertyChanged, after the check that the change is on the wrapped tree.
#define VELTRANE_PROPERTY_DISPATCH(Name, identifier, Kind, Setter) \
    if (property == Name##PropertyId) \
    { \
        if (on##Name##Change != nullptr) \
            on##Name##Change (get##Name ()); \
        return; \
    }

// Inside a move assignment from 'other': takes the callback and leaves the other's empty.
#define VELTRANE_PROPERTY_TAKE_CALLBACK(Name, identifier, Kind, Setter) \
    on##Name##Change = std::exchange (other.on##Name##Change, nullptr);

// Inside a comparison of wrappers 'first' and 'second': stops at the first difference.
#define VELTRANE_PROPERTY_COMPARE(Name, identifier, Kind, Setter) \
    if (! (first.get##Name () == second.get##Name ())) \
        return false;
