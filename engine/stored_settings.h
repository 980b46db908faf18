// The words the application and the cat share for their stored settings:
// the registry key and the initialisation file's name and section, the
// platform code that selects the file, and the typed reads and writes of
// both stores. The application sits above the engine, so the vocabulary
// lives here, beside the cat, and the application uses it too. Which values
// each owner stores stays with the owner.
#pragma once

#include <string>

#include "engine/platform_code.h"
#include "platform/base/wintypes.h"
#include "platform/store/registry.h"
#include "platform/store/save_batch.h"

// The platform code kPlatformWin32s keeps the settings in the
// initialisation file; every other code uses the registry key.
inline constexpr char kSettingsKey[] = "Software\\Brindlewood\\Whisk!";
inline constexpr char kSettingsIniFile[] = "purrl.ini";
inline constexpr char kSettingsSection[] = "Purrl! Settings";

// The settings key for reading and writing; false when it does not exist
// (first run).
bool OpenSettingsKey(platform::store::HKEY* key);
// The settings key, made when missing; false when it cannot be made.
bool CreateSettingsKey(platform::store::HKEY* key);

// The value's first four bytes as a number, whatever its type; *type gets
// its stored type. Missing, longer than the 255-byte buffer or shorter than
// a number (which holds no defined value): false.
bool QuerySettingsNumber(platform::store::HKEY key, const char* name, UINT* n,
                         DWORD* type = nullptr);
// The value's data up to its first zero byte; false when it is missing or
// longer than the 255-byte buffer.
bool QuerySettingsText(platform::store::HKEY key, const char* name, std::string* text);
// A REG_DWORD of four little-endian bytes.
void SetSettingsNumber(platform::store::HKEY key, const char* name, UINT n);
// A REG_SZ, its terminating zero counted in its length.
void SetSettingsText(platform::store::HKEY key, const char* name, const std::string& text);

// Into a member of any 32-bit type; a value that cannot be read leaves it.
template <typename T>
void QuerySettingsMember(platform::store::HKEY key, const char* name, T* member) {
    static_assert(sizeof(T) == 4);
    UINT n = 0;
    if (QuerySettingsNumber(key, name, &n)) *member = static_cast<T>(n);
}

// The initialisation file's entries of the settings section.
UINT ReadSettingsInt(const char* entry, int defaultValue);
// At most size - 1 characters of the entry, or of the default when absent.
std::string ReadSettingsText(const char* entry, const char* defaultValue, DWORD size);
// The number as unsigned decimal text ("%u").
void WriteSettingsNumber(const char* entry, UINT n);
void WriteSettingsText(const char* entry, const std::string& text);

// Held across a whole save. The values are kept in memory until the
// outermost lock ends, then each store file is replaced once, so a kill at
// any moment leaves the old settings or the new ones, whole. Both stores'
// files share the settings folder: holding its lock keeps a second copy
// saving at the same moment from blending its values into ours.
class CSettingsSaveLock {
private:
    platform::store::SaveBatch m_batch;
};
