/*
 * Appends movies to small programs and checks that opening the result for pictures or sound gives
 * the same as opening the movie itself, before and after a rewind. writeCarrier builds the joined
 * file, a test reads it next to the plain one, and expectClosed then shows that no handle is left,
 * which needs the inputs destroyed first. The last test uses files that each lack something, and
 * expects both ways of opening to refuse them.
 */
#include "support/pictures.h"
#include "support/sound.h"

namespace {

using namespace test;

// Offset expected for the movie in the working carriers; writeCarrier puts it directly behind the
// program's last byte.
constexpr uint32_t Offset = 20001;

using EmbeddedMovies = InScratchDirectory;

void writeCarrier(const std::string& name, const std::string& program, const std::string& movie) {
    Bytes bytes = readFile(mediaPath("embedded/" + program + ".exe"));
    const Bytes payload = readFile(movie);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    writeFile(name, bytes);
}

// Windows refuses to delete a file that is still open.
void expectClosed(const char* name) {
    EXPECT_EQ(std::remove(name), 0);
}

TEST_F(EmbeddedMovies, GiveTheFramesOfThePlainFileAlsoAfterARewind) {
    const struct {
        const char* name;
        const char* program;
        std::string movie;
        uint32_t kind;
    } cases[] = {
        {"ring.exe", "second-block", vectorPath("glint-large-frames.gln"), GFileGlint},
        {"preloaded.Scr", "first-block", vectorPath("glint-palette.gln"), GFileGlint},
        {"first.EXE", "first-block", vectorPath("vesk1-wide.vsk"), GFileVesk},
        {"second.scr", "second-block", sourcePath("samples/landscape.vsk"), GFileVesk},
    };
    for (const auto& [name, program, movie, kind] : cases) {
        SCOPED_TRACE(name);
        writeCarrier(name, program, movie);
        {
            // Both inputs live in this inner block, so they are gone before the file is deleted.
            PictureInput inside(name, "/Z1000"), plain(movie, "/Z1000");
            ASSERT_TRUE(inside);
            EXPECT_EQ(inside->kind, kind);
            EXPECT_EQ(inside->embeddedOffset, Offset);
            const std::vector<Pixels> frames = plain.rest();
            // Two empty results would compare equal, and two frames are needed after the rewind.
            ASSERT_GT(frames.size(), 1u);
            EXPECT_TRUE(inside.rest() == frames);
            GFileReset(inside.record());
            GFileReset(plain.record());
            for (int frame = 0; frame < 2; frame++) EXPECT_TRUE(inside.next() == plain.next());
        }
        expectClosed(name);
    }
}

TEST_F(EmbeddedMovies, GiveTheSoundOfThePlainFileAlsoAfterARewind) {
    for (const std::string& movie : {vectorPath("glint-delta-sound.gln"), vectorPath("sound-stereo.vsk")}) {
        SCOPED_TRACE(movie);
        writeCarrier("player.exe", "second-block", movie);
        {
            const Sound inside = openSound("player.exe"), plain = openSound(movie);
            ASSERT_TRUE(inside);
            for (int pass = 0; pass < 2; pass++) {
                const Bytes pcm = readSound(plain);
                // Also catches a reset that leaves the plain sound at its end, where both could
                // agree on nothing.
                ASSERT_FALSE(pcm.empty());
                EXPECT_TRUE(readSound(inside) == pcm);
                SFileReset(inside.get());
                SFileReset(plain.get());
            }
        }
        expectClosed("player.exe");
    }
}

TEST_F(EmbeddedMovies, NeedTheExtensionAnOffsetAndAMovieThere) {
    const std::string movie = vectorPath("glint-delta-sound.gln");
    writeCarrier("library.dll", "second-block", movie);
    writeCarrier("no-offset.exe", "no-offset", movie);
    writeCarrier("no-strings.exe", "no-strings", movie);
    writeCarrier("no-movie.exe", "second-block", vectorPath("glint-solid.txt"));
    // Has the letters and the digits of an offset but just 8 bytes, so nothing stands at 20001.
    writeText("no-program.exe", "MZ:20001");
    for (const char* name :
         {"library.dll", "no-offset.exe", "no-strings.exe", "no-movie.exe", "no-program.exe"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(PictureInput(name));
        EXPECT_FALSE(openSound(name));
        expectClosed(name);
    }
}

}  // namespace
