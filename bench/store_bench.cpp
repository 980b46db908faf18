// The exit save (the cat's six values and the application's twenty-five,
// on a first run and over an existing store, on both stores), and a store of
// 1 MiB with 100,000 keys read at start-up and saved at exit. Each run works
// in a private settings folder under the system's temporary folder.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/purrl_app.h"
#include "engine/cat.h"
#include "engine/stored_settings.h"
#include "platform/module/module.h"
#include "platform/store/registry.h"
#include "platform/store/registry_text.h"

namespace fs = std::filesystem;
namespace store = platform::store;

namespace {

// XDG_CONFIG_HOME on a fresh folder for the life of the object.
class PrivateFolder {
public:
    PrivateFolder() {
        std::string tmpl = (fs::temp_directory_path() / "purrl-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        m_root = tmpl;
        setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
    }
    ~PrivateFolder() {
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    fs::path File(const char* name) const { return m_root / "purrl" / name; }
    void Remove(const char* name) const {
        std::error_code ec;
        fs::remove(File(name), ec);
    }

private:
    fs::path m_root;
};

// What the program does at exit: the cat stores its parameters, then the
// application its own settings, under one save lock.
void ExitSave(CPurrlApp& app, CCat& cat) {
    const CSettingsSaveLock wholeSave;
    cat.SaveSettings();
    app.SaveSettings();
}

// range(0): platform code (95 registry, 32 file); range(1): 1 on a first run.
void BM_ExitSave(benchmark::State& state) {
    PrivateFolder folder;
    CPurrlApp app;
    app.m_nPlatform = static_cast<int>(state.range(0));
    app.m_pModule = platform::module::GetModuleHandleA(nullptr);
    CCat cat(app);
    const bool firstRun = state.range(1) != 0;
    const char* file = app.m_nPlatform == 32 ? "purrl.ini" : "user.reg";
    UINT n = 0;
    for (auto _ : state) {
        if (firstRun) {
            state.PauseTiming();
            folder.Remove(file);
            state.ResumeTiming();
        }
        // A changed setting, so that a save over an existing store writes.
        cat.m_nTravelDistance = 1 + (n++ % 50);
        ExitSave(app, cat);
    }
}
BENCHMARK(BM_ExitSave)
    ->ArgNames({"platform", "first"})
    ->Args({95, 1})
    ->Args({95, 0})
    ->Args({32, 1})
    ->Args({32, 0})
    ->Unit(benchmark::kMillisecond);

// 100,000 keys of a few values' size in 1 MiB, then the program's own key.
std::string LargeStoreText() {
    std::string text = "REGEDIT4\n\n";
    char line[32];
    for (int i = 0; i < 100000; ++i) {
        std::snprintf(line, sizeof line, "[k%05d]\n", i);
        text += line;
    }
    text +=
        "\n[HKEY_CURRENT_USER\\Software\\Brindlewood\\Whisk!]\n\"TravelDistance\"=dword:0000000c\n";
    return text;
}

void BM_ParseLargeStore(benchmark::State& state) {
    const std::string text = LargeStoreText();
    for (auto _ : state) {
        store::ParsedRegistry parsed = store::ParseRegistryText(text);
        benchmark::DoNotOptimize(parsed.contents.keys.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseLargeStore)->Unit(benchmark::kMillisecond);

// Start-up over the large store: the application's and the cat's reads.
void BM_LoadLargeStore(benchmark::State& state) {
    PrivateFolder folder;
    const std::string text = LargeStoreText();
    fs::create_directories(folder.File("user.reg").parent_path());
    CPurrlApp app;
    app.m_nPlatform = 95;
    app.m_pModule = platform::module::GetModuleHandleA(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(folder.File("user.reg"), std::ios::binary | std::ios::trunc) << text;
        state.ResumeTiming();
        app.LoadSettings();
        CCat cat(app);
        benchmark::DoNotOptimize(cat.m_nTravelDistance);
    }
}
BENCHMARK(BM_LoadLargeStore)->Unit(benchmark::kMillisecond);

// The exit save over the large store.
void BM_SaveLargeStore(benchmark::State& state) {
    PrivateFolder folder;
    const std::string text = LargeStoreText();
    fs::create_directories(folder.File("user.reg").parent_path());
    CPurrlApp app;
    app.m_nPlatform = 95;
    app.m_pModule = platform::module::GetModuleHandleA(nullptr);
    CCat cat(app);
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(folder.File("user.reg"), std::ios::binary | std::ios::trunc) << text;
        state.ResumeTiming();
        ExitSave(app, cat);
    }
}
BENCHMARK(BM_SaveLargeStore)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
