// Which subtitle file beside a medium goes with it.
#include "MediaTestSupport.h"

#include "platform/media/SubtitleFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using platform::media::FindSubtitleFile;
using platform::media::InLanguage;
using platform::media::UserLanguage;

namespace {

// A folder of files with the names given.
class Folder : public media_test::ScratchFolder {
public:
    // The content is the same SubRip cue whatever the extension, so cases differ by name alone.
    // The temporary stream closes at the end of the statement, so the file is complete when this
    // returns.
    void File(const std::string& name) const { std::ofstream(Path(name)) << "1\n00:00:01,000 --> 00:00:02,000\nx\n"; }
};

}  // namespace

// The medium itself is never created: the search has only its path to go by.
TEST(SubtitleFilesTest, TheFileBesideTheMediumIsFoundByItsName) {
    // The rows fix the order of preference. A bare film.srt beats film.en.srt even when "en" is
    // wanted; among bare names srt comes before ass, and ass before vtt. When no file has the
    // wanted language, as with "fr" against en and de, film.de.srt is taken although it was
    // created second.
    const struct {
        std::vector<std::string> files;
        const char* medium;
        const char* language;
        const char* expected;  // "" for none
    } cases[] = {
        {{"film.srt"}, "film.mkv", "", "film.srt"},
        {{"film.SRT"}, "film.mkv", "", "film.SRT"},
        {{"film.vtt", "film.ssa", "film.ass", "film.srt"}, "film.mp4", "", "film.srt"},
        {{"film.vtt", "film.ass"}, "film.mp4", "", "film.ass"},
        {{"film.en.srt"}, "film.mkv", "", "film.en.srt"},
        {{"film.srt", "film.en.srt"}, "film.mkv", "en", "film.srt"},
        {{"film.de.srt", "film.en.srt"}, "film.mkv", "en", "film.en.srt"},
        {{"film.de.srt", "film.en.srt"}, "film.mkv", "de", "film.de.srt"},
        {{"film.en.srt", "film.de.srt"}, "film.mkv", "fr", "film.de.srt"},
        {{"film.eng.srt", "film.ger.srt"}, "film.mkv", "de", "film.ger.srt"},
        {{"film.pt-BR.srt", "film.en.srt"}, "film.mkv", "pt", "film.pt-BR.srt"},
        {{"film.de.vtt", "film.de.srt"}, "film.mkv", "de", "film.de.srt"},
        {{"my.film.srt", "my.srt"}, "my.film.mkv", "", "my.film.srt"},
        {{"film2.srt", "filmx.srt", "other.srt", "film.txt", "film.sub", "film..srt", "film.en.forced.srt"},
         "film.mkv", "en", ""},
        {{"film.srt"}, "other.mkv", "", ""},
        {{"\xE9t\xE9.srt"}, "\xE9t\xE9.avi", "", "\xE9t\xE9.srt"},
    };
    for (const auto& c : cases) {
        // A new folder for each case keeps one row's files out of the next search.
        Folder folder;
        for (const std::string& name : c.files) folder.File(name);
        const std::string found = FindSubtitleFile(folder.Path(c.medium), c.language);
        EXPECT_EQ(found, *c.expected ? folder.Path(c.expected) : "") << c.medium << " with " << c.files[0];
    }
}

TEST(SubtitleFilesTest, OnlyRegularFilesAreTaken) {
    Folder folder;
    std::filesystem::create_directory(folder.Path("film.srt"));
    // Opening a FIFO to read can block until a writer appears, so it has to be ruled out by its
    // type. The link to it below checks that the target's type counts, not the link's.
    ASSERT_EQ(mkfifo(folder.Path("film.ass").c_str(), 0600), 0);
    std::filesystem::create_symlink(folder.Path("film.ass"), folder.Path("film.ssa"));
    EXPECT_EQ(FindSubtitleFile(folder.Path("film.mkv"), ""), "");
    // A regular file with a less preferred name is still found past the three entries that were
    // refused.
    folder.File("film.en.vtt");
    EXPECT_EQ(FindSubtitleFile(folder.Path("film.mkv"), ""), folder.Path("film.en.vtt"));
    EXPECT_EQ(FindSubtitleFile("/no/such/folder/film.mkv", ""), "");
}

TEST(SubtitleFilesTest, TheUsersLanguageComesFromTheEnvironment) {
    // The test's own environment comes back afterwards.
    struct Saved {
        const char* name;
        std::string value;
        // Tells an unset variable from one set to an empty string, which the restoring loop must
        // treat differently.
        bool set;
    };
    std::vector<Saved> saved;
    for (const char* name : {"LANGUAGE", "LANG", "LC_ALL", "LC_MESSAGES"}) {
        const char* value = std::getenv(name);
        // The value is copied because a later setenv may invalidate the pointer from getenv.
        saved.push_back({name, value ? value : "", value != nullptr});
    }
    // The first entry of LANGUAGE wins over LANG, so "fr:en" with de_DE.UTF-8 gives "fr".
    // Territory and encoding are cut off, and the C and POSIX locales name no language.
    const struct {
        const char* language;
        const char* lang;
        const char* expected;
    } cases[] = {
        {"", "de_DE.UTF-8", "de"},
        {"fr:en", "de_DE.UTF-8", "fr"},
        {"", "C.UTF-8", ""},
        {"", "POSIX", ""},
        {"", "", ""},
        {"", "pt_BR", "pt"},
    };
    for (const auto& c : cases) {
        setenv("LANGUAGE", c.language, 1);
        setenv("LANG", c.lang, 1);
        // Both take precedence over LANG in the usual locale order, so values from the machine
        // running the test could hide the row's own.
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        EXPECT_EQ(UserLanguage(), c.expected) << c.language << " / " << c.lang;
    }
    // A failed EXPECT does not leave the function, so this is reached even when a row above fails.
    for (const Saved& s : saved) {
        if (s.set) setenv(s.name, s.value.c_str(), 1);
        else unsetenv(s.name);
    }
    // Case is ignored, and a three-letter code or a region suffix still matches the two-letter
    // language.
    EXPECT_TRUE(InLanguage("DEU", "de"));
    EXPECT_TRUE(InLanguage("de-AT", "de"));
    EXPECT_FALSE(InLanguage("deu", "nl"));
    // "forced" starts with "fo", itself a language code, so comparing only the first two letters
    // would be wrong.
    EXPECT_FALSE(InLanguage("forced", "fo"));
}
