/*
 * Runs long_path_form over a table of short, long, share and already prefixed paths.
 */
#include "platform/long_path_form.h"

#include <gtest/gtest.h>

namespace {

TEST(LongPathForm, PrefixesLongPathsOnly) {
    // 11 characters and 240 make 251, past kLongPathFrom already, so in the last two cases only
    // the prefix they carry keeps them unchanged.
    const std::wstring folder = L"C:\\Modding\\" + std::wstring(240, L'f');
    const std::wstring share = L"\\\\server\\share\\" + std::wstring(240, L's');
    // At 247 characters, this is the longest length that stays as it is.
    const std::wstring just_short(kLongPathFrom - 1, L'x');
    struct Case {
        std::wstring full_path;
        std::wstring form;
    };
    const Case cases[] = {
        {L"C:\\Modding\\hero.igb", L"C:\\Modding\\hero.igb"},
        {L"C:\\" + just_short.substr(3), L"C:\\" + just_short.substr(3)},
        {folder + L"\\hero.dds", L"\\\\?\\" + folder + L"\\hero.dds"},
        {share + L"\\hero.dds",
         L"\\\\?\\UNC\\server\\share\\" + std::wstring(240, L's') + L"\\hero.dds"},
        {L"\\\\?\\" + folder, L"\\\\?\\" + folder},
        {L"\\\\.\\" + folder, L"\\\\.\\" + folder},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(long_path_form(c.full_path), c.form);
    }
}

}  // namespace
