#pragma once

// A validator results view bound to trees as start-up builds them ("Root" / "RuntimeRoot" with
// "DirectoryData" and the validator's "Assimil8orValidator"), with results put into the
// validator's list by hand the way a finished pass publishes them.

#include "TestHelpers.h"
#include "app/RuntimeRootProperties.h"
#include "assimil8or/validator/ValidatorProperties.h"
#include "assimil8or/validator/ValidatorResultListProperties.h"
#include "assimil8or/validator/ValidatorResultProperties.h"
#include "file_system/DirectoryDataProperties.h"
#include "gui/validator/Assimil8orValidatorComponent.h"
#include "gui/validator/ValidatorComponentProperties.h"

#include <gtest/gtest.h>

#include <memory>

namespace test
{
    // A result of the given type and text with fixer entries of the given types (each for
    // "/card/<type>"), and a "fullFileName" when one is given.
    inline juce::ValueTree makeResult (const juce::String& type, const juce::String& text,
                                       const juce::StringArray& fixerTypes = {}, const juce::String& fullFileName = {})
    {
        ValidatorResultProperties result;
        result.setType (type);
        result.setText (text);
        for (const auto& fixerType : fixerTypes)
            result.addFixerEntry (fixerType, "/card/" + fixerType);
        if (fullFileName.isNotEmpty ())
            result.getValueTree ().setProperty (ValidatorResultProperties::FullFileNamePropertyId, fullFileName, nullptr);
        return result.getValueTree ();
    }

    class ValidatorViewRig
    {
    public:
        ValidatorViewRig ()
        {
            runtimeRoot.wrap (root, WrapMode::createIfMissing, ChangeCallbacks::off);
            directoryData.wrap (runtimeRoot.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);
            validator.wrap (runtimeRoot.getValueTree (), WrapMode::createIfMissing, ChangeCallbacks::off);
            view = std::make_unique<Assimil8orValidatorComponent> ();
            view->setSize (700, 300);
        }

        ~ValidatorViewRig ()
        {
            view.reset ();
            // what the view had posted finds it gone
            EXPECT_TRUE (runPostedCalls ());
        }

        void init () { view->init (root); }

        // Replaces the validator's list and announces it as a finished pass does.
        void publish (std::initializer_list<juce::ValueTree> results)
        {
            setStatus (ValidatorProperties::scanningStatus);
            ValidatorResultListProperties list (validator.getValidatorResultListVT ());
            list.clear ();
            for (auto result : results)
                list.addValidatorResult (result);
            setStatus (ValidatorProperties::idleStatus);
        }

        // Sets the validator's status and waits for the view's posted refresh.
        void setStatus (const juce::String& status)
        {
            validator.setScanStatus (status);
            EXPECT_TRUE (runPostedCalls ());
        }

        // The view's settings tree, as the tool bar sees it.
        ValidatorComponentProperties getSettings () const
        {
            return ValidatorComponentProperties (runtimeRoot.getValueTree (), WrapMode::existingOnly, ChangeCallbacks::off);
        }

        juce::StringArray getColumn (int columnId) const
        {
            juce::StringArray texts;
            for (int row = 0; row < view->getNumRows (); ++row)
                texts.add (view->getCellText (row, columnId).substring (2));
            return texts;
        }

        juce::ValueTree root { "Root" };
        RuntimeRootProperties runtimeRoot;
        DirectoryDataProperties directoryData;
        ValidatorProperties validator;
        std::unique_ptr<Assimil8orValidatorComponent> view;
    };
}
