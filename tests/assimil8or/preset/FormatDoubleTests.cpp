/*
 * Runs one table of cases through formatDouble twice, first under the normal locale and then while
 * a comma is the decimal point for C++ streams and, where possible, for printf and strtod. Both
 * runs must give the same texts, so a formatter that leans on the locale shows up as a comma or as
 * grouped digits. The switch is a scoped object that changes process-wide state and resets it when
 * it goes. The other checks cover the CV texts under that locale, and NaN, infinity and very large
 * values.
 */
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "assimil8or/preset/ChannelProperties.h"
#include "assimil8or/preset/FormatDouble.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale>

namespace
{
    struct Case
    {
        double value;
        int decimals;
        bool addPlusSign;
        const char* text;
    };

    // With 0 decimals the expected texts follow the general form with up to six significant
    // digits: 1234567 becomes 1.23457e+06 while 123456 stays as it is. The other counts in the
    // table give fixed point, where 1234567 keeps all its digits. The plus goes by the value, so
    // -0.0 counts as zero and gets one.
    const Case formatCases[] {
        { 0.5, 2, true, "+0.50" },
        { -0.25, 2, true, "-0.25" },
        { 0.0, 2, true, "+0.00" },
        { -0.0, 2, true, "+0.00" },
        { -0.0, 2, false, "0.00" },
        { -0.004, 2, true, "-0.00" },       // below zero: no plus, and its text shows zero
        { 0.125, 2, false, "0.12" },        // exact ties go to the even digit
        { 0.375, 2, false, "0.38" },
        { 2.675, 2, false, "2.67" },        // the double nearest 2.675 lies below it
        { 2.5, 0, false, "2.5" },
        { 1.0, 1, false, "1.0" },
        { 1234567.0, 2, false, "1234567.00" },
        { -90.0, 1, true, "-90.0" },
        { 0.005, 4, false, "0.0050" },
        { 99.0, 2, false, "99.00" },
        { 150.0, 0, false, "150" },
        { 100.5, 0, false, "100.5" },
        { 1234567.0, 0, false, "1.23457e+06" },
        { 0.00001, 0, false, "1e-05" },
        { 0.0001, 0, false, "0.0001" },
        { 123456.0, 0, false, "123456" },
        { 12.0, 0, true, "+12" },
        { -0.0, 0, false, "0" },
        { 100.03125, 3, false, "100.031" },
    };

    void expectFormatTable ()
    {
        for (const auto& c : formatCases)
            EXPECT_EQ (formatDouble (c.value, c.decimals, c.addPlusSign), c.text)
                << c.value << " with " << c.decimals << " decimals" << (c.addPlusSign ? ", plus sign" : "");
    }

    // A comma as decimal point for the C library (printf, strtod) and for C++ streams, for the
    // life of the object. When the system has no such locale installed, one is compiled into a
    // temporary folder, where possible.
    class CommaDecimalLocale
    {
    public:
        CommaDecimalLocale ()
        {
            struct CommaPunctuation : std::numpunct<char>
            {
                char do_decimal_point () const override { return ','; }
                char do_thousands_sep () const override { return '.'; }
                std::string do_grouping () const override { return "\3"; }
            };
            // The locale owns the facet and deletes it with its last copy. A locale combined from
            // parts has no name, so this call can't be relied on to change the C library, which is
            // set on its own below.
            std::locale::global (std::locale (std::locale::classic (), new CommaPunctuation));

            for (auto name : { "de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "German_Germany.1252", "de-DE" })
                if (std::setlocale (LC_NUMERIC, name) != nullptr)
                    return;
            compileGermanLocale ();
        }

        ~CommaDecimalLocale ()
        {
            std::setlocale (LC_NUMERIC, "C");
            std::locale::global (std::locale::classic ());
        }

        static bool libraryUsesComma ()
        {
            char text[16];
            std::snprintf (text, sizeof (text), "%.2f", 0.5);
            return juce::String (text) == "0,50";
        }

    private:
        void compileGermanLocale ()
        {
           #if JUCE_LINUX
            const auto target = folder.get ().getChildFile ("de_DE.UTF-8");
            juce::ChildProcess localedef;
            if (! localedef.start (juce::StringArray { "localedef", "-i", "de_DE", "-f", "UTF-8", target.getFullPathName () }))
                return;
            // Reading to the end of the output waits for localedef, so the folder check comes
            // after its work.
            localedef.readAllProcessOutput ();
            if (! target.isDirectory ())
                return;
            // LOCPATH makes the C library look for the locale in this folder; it is needed just
            // while setlocale loads it.
            setenv ("LOCPATH", folder.get ().getFullPathName ().toRawUTF8 (), 1);
            std::setlocale (LC_NUMERIC, "de_DE.UTF-8");
            unsetenv ("LOCPATH");
           #endif
        }

        // Members go after the destructor's body, so the C library is back on "C" before the
        // folder object is destroyed.
        test::TempFolder folder;
    };
}

TEST (FormatDouble, Table)
{
    expectFormatTable ();
}

TEST (FormatDouble, IgnoresTheLocale)
{
    const CommaDecimalLocale comma;
    if (! CommaDecimalLocale::libraryUsesComma ())
        std::cout << "note: no comma-decimal C locale could be set; only the C++ locale is changed\n";

    expectFormatTable ();

    // the CV texts of the preset files are locale-free too
    EXPECT_EQ (formatCvInputAndAmount ("1A", -0.25), "1A -0.2500");
    EXPECT_EQ (formatCvInputAndAmount ("Off", 1234.5), "Off 1234.5000");
    // Reading stops at the comma and leaves 0; strtod under the comma locale would give 0.5.
    EXPECT_EQ (parseCvInputAndAmount ("2B 0,5"), (CvInputAndAmount { "2B", 0.0 }));
    EXPECT_EQ (parseCvInputAndAmount ("2B 0.75"), (CvInputAndAmount { "2B", 0.75 }));
}

TEST (FormatDouble, NotFiniteValues)
{
    const auto nan = std::nan ("");
    EXPECT_FALSE (formatDouble (nan, 2, true).startsWith ("+"));
    EXPECT_TRUE (formatDouble (nan, 2, false).containsIgnoreCase ("nan"));
    EXPECT_EQ (formatDouble (HUGE_VAL, 2, true), "+inf");
    EXPECT_EQ (formatDouble (-HUGE_VAL, 0, true), "-inf");
    // 1.0e300 has 301 digits before the point; the point and one decimal make 303.
    EXPECT_EQ (formatDouble (1.0e300, 1, false).length (), 303);   // fixed point, every digit
}
