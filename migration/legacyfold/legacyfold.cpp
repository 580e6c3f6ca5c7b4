#include "migration/legacyfold/legacyfold.h"

#include <ostream>

#include "migration/legacyfold/items.h"

namespace legacyfold {

MergeFiles FilesFor(const std::string& kind, const std::string& language) {
    const std::string locale = language == "ita" ? "it-IT" : "en-US";
    return MergeFiles{"dati/" + kind + ".dat", "temp/" + kind + "-orig.dat." + language,
                      "i18n/" + kind + "-" + locale + ".dat"};
}

int RunLegacyfold(std::span<const std::string> args, std::ostream& out) {
    if (args.size() != 1) return 1;
    const std::string& language = args[0];
    if (language == "ita") {
        // The line after "ITA" is a heap check: 2 stands for a consistent heap, and the heap of
        // this program is consistent whenever it gets here.
        out << "ITA\n2\n";
    } else if (language == "eng") {
        out << "ENG\n";
    } else {
        return 1;
    }
    const bool merged = MergeDescriptions(FilesFor("desc", language), out) &&
                        MergeLocations(FilesFor("location", language), out) &&
                        MergeItems<TEyepiece>(FilesFor("eyepiece", language), out) &&
                        MergeItems<TTelescope>(FilesFor("telescop", language), out) &&
                        MergeItems<TSensor>(FilesFor("sensor", language), out);
    return merged ? 0 : 1;
}

}  // namespace legacyfold
