// Movies inside executables.
#include "formats/embedded/embedded.h"
#include "sfile/sources/movies.h"

namespace zor::sfile {
namespace {

// The record goes on as the kind of movie that is found.
Opened open(SFileState& sound, const OpenRequest& request) {
    const EmbeddedMovie movie = openEmbeddedMovie(sound.name, VeskSoundFlags | vesk::OpenNoRingFill);
    if (!movie) return Opened::No;
    sound.osFile = movie.file;
    sound.glint = movie.glint;
    sound.vesk = movie.vesk;
    sound.source = movie.glint ? &GlintSource : &VeskSource;
    return movie.glint ? chooseGlintTrack(sound, request) : chooseVeskTrack(sound, request);
}

}  // namespace

constinit const SoundSource EmbeddedSource{
    .kind = {},
    .typeText = "",
    .defaultExtension = "",
    .open = open,
    .close = [](SFileState&) {},
};

}  // namespace zor::sfile
