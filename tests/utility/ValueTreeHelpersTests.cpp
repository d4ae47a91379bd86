/*
 * Walks the children of small trees and compares the order in which they were visited. Each child
 * carries its creation position in "index", so a walk can be written down as a list of numbers.
 * The callback steers the walk: true goes on to the next child, false stops after the current one.
 */
#include <gtest/gtest.h>

#include "utility/ValueTreeHelpers.h"

namespace
{
    juce::ValueTree makeParent (std::initializer_list<const char*> types)
    {
        juce::ValueTree parent ("Parent");
        auto index = 0;
        for (auto type : types)
        {
            juce::ValueTree child (type);
            child.setProperty ("index", index++, nullptr);
            parent.appendChild (child, nullptr);
        }
        return parent;
    }

    // A null type selects the unfiltered walk. The index is recorded before the body runs, so the
    // child that stops a walk still appears in the result.
    std::vector<int> visited (juce::ValueTree parent, std::function<bool (juce::ValueTree)> body, const char* type = nullptr)
    {
        std::vector<int> seen;
        auto record = [&] (juce::ValueTree child)
        {
            seen.push_back (child.getProperty ("index"));
            return body (child);
        };
        if (type == nullptr)
            forEachChild (parent, record);
        else
            forEachChildOfType (parent, type, record);
        return seen;
    }
}

TEST (ValueTreeHelpers, Walks)
{
    const auto always = [] (juce::ValueTree) { return true; };
    const auto never = [] (juce::ValueTree) { return false; };

    EXPECT_EQ (visited (makeParent ({ "A", "B", "A" }), always), (std::vector<int> { 0, 1, 2 }));
    EXPECT_EQ (visited (makeParent ({ "A", "B", "A" }), never), (std::vector<int> { 0 }));
    EXPECT_EQ (visited (makeParent ({ "A", "B", "A" }), always, "A"), (std::vector<int> { 0, 2 }));
    // With a filter, false stops at the first matching child.
    EXPECT_EQ (visited (makeParent ({ "A", "B", "A" }), never, "A"), (std::vector<int> { 0 }));
    EXPECT_EQ (visited (makeParent ({ "B", "B" }), always, "A"), (std::vector<int> {}));
    EXPECT_EQ (visited (makeParent ({}), always), (std::vector<int> {}));
    EXPECT_EQ (visited (juce::ValueTree (), always), (std::vector<int> {}));
}

TEST (ValueTreeHelpers, ChangesDuringTheWalk)
{
    auto parent = makeParent ({ "A", "A" });
    auto appended = false;
    const auto seen = visited (parent, [&] (juce::ValueTree)
    {
        if (! appended)
        {
            juce::ValueTree extra ("A");
            extra.setProperty ("index", 9, nullptr);
            parent.appendChild (extra, nullptr);
            appended = true;
        }
        return true;
    });
    // The child appended during the first visit is reached as well, giving 0, 1, 9. The appended
    // flag limits this to one extra child; appending on each visit would keep the walk going.
    EXPECT_EQ (seen, (std::vector<int> { 0, 1, 9 }));

    auto other = makeParent ({ "A", "A", "A" });
    const auto afterRemove = visited (other, [&] (juce::ValueTree child)
    {
        if ((int) child.getProperty ("index") == 0)
            other.removeChild (child, nullptr);
        return true;
    });
    // Removing child 0 shifts child 1 into position 0 while the walk moves on to position 1, which
    // now holds child 2. Child 1 is therefore not visited.
    EXPECT_EQ (afterRemove, (std::vector<int> { 0, 2 }));
}
