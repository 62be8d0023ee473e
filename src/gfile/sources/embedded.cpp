// A movie inside an executable is, once open, a movie like any other.
#include "formats/embedded/embedded.h"

#include "gfile/sources/movies.h"

namespace zor::gfile {
namespace {

OpenResult openEmbedded(Record& gf, const char* name) {
    const EmbeddedMovie movie = openEmbeddedMovie(name, VeskOpenFlags | vesk::OpenNoRingFill);
    if (!movie) return OpenResult::Refused;
    gf.embeddedHandle = movie.file;
    gf.embeddedOffset = movie.offset;
    gf.glint = movie.glint;
    gf.vesk = movie.vesk;
    gf.source = movie.glint ? &GlintSource : &VeskSource;
    return movie.glint ? acceptGlint(gf) : acceptVesk(gf);
}

}  // namespace

constinit const Source EmbeddedSource{.open = openEmbedded};

}  // namespace zor::gfile
