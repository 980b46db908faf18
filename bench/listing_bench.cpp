// Listing a directory of 5,000 pictures for the Background dialogs: names
// alone and names with descriptions. A user's picture folder may hold that
// many; the list must come up in well under a second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "picture/description.h"
#include "picture/picture_list.h"

namespace {

constexpr int kPictures = 5000;

// The directory, made once for the run and removed at its end.
class Pictures {
public:
    Pictures() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "purrl-listing-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) return;
        m_path = tmpl;
        for (int i = 0; i < kPictures; ++i) {
            std::string field = "Picture number " + std::to_string(i);
            field.resize(kPictureDescriptionSize, '\0');
            std::ofstream(m_path + "/picture " + std::to_string(i) + ".pur", std::ios::binary)
                << field << std::string(64, '\x7F');
        }
    }
    ~Pictures() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

const Pictures& Directory() {
    static const Pictures pictures;
    return pictures;
}

void BM_ListPictureNames(benchmark::State& state) {
    const std::string& dir = Directory().Path();
    if (dir.empty()) return state.SkipWithError("no temporary directory");
    for (auto _ : state) benchmark::DoNotOptimize(ListPictureNames(dir));
    state.SetItemsProcessed(state.iterations() * kPictures);
}

void BM_ListPicturesWithDescriptions(benchmark::State& state) {
    const std::string& dir = Directory().Path();
    if (dir.empty()) return state.SkipWithError("no temporary directory");
    for (auto _ : state) {
        const auto entries = ListPicturesWithDescriptions(dir);
        if (entries.size() != kPictures) return state.SkipWithError("pictures missing");
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}

BENCHMARK(BM_ListPictureNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListPicturesWithDescriptions)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
