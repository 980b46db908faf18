/*
 * Moves single numbers and strings between the program and two stores. The registry functions work
 * on a key the caller has already opened or created; the initialisation-file functions name their
 * file and section on each call. A failed registry read returns false and leaves the caller's
 * variable alone, while a file read falls back on the default it was given.
 */
#include "engine/stored_settings.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/store/profile.h"

namespace store = platform::store;

namespace {

// Registry values are queried into a buffer of this size; a longer one is
// not read.
constexpr DWORD kQueryBufferSize = 255;

}  // namespace

bool OpenSettingsKey(store::HKEY* key) {
    return store::RegOpenKeyExA(store::HKEY_CURRENT_USER, kSettingsKey, 0, store::KEY_ALL_ACCESS,
                                key) == store::ERROR_SUCCESS;
}

bool CreateSettingsKey(store::HKEY* key) {
    return store::RegCreateKeyExA(store::HKEY_CURRENT_USER, kSettingsKey, 0, "",
                                  store::REG_OPTION_NON_VOLATILE, store::KEY_ALL_ACCESS, nullptr,
                                  key, nullptr) == store::ERROR_SUCCESS;
}

bool QuerySettingsNumber(store::HKEY key, const char* name, UINT* n, DWORD* type) {
    BYTE data[kQueryBufferSize];
    DWORD length = sizeof data;
    DWORD stored = 0;
    // length goes in as the buffer's capacity and comes back as the stored size, so the test
    // against 4 keeps bytes the query never filled out of the number. Stored bytes 2C 01 00 00
    // give 44 + 256 = 300.
    if (store::RegQueryValueExA(key, name, nullptr, &stored, data, &length) !=
            store::ERROR_SUCCESS ||
        length < 4) {
        return false;
    }
    *n = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<UINT>(data[3]) << 24);
    if (type) *type = stored;
    return true;
}

bool QuerySettingsText(store::HKEY key, const char* name, std::string* text) {
    BYTE data[kQueryBufferSize];
    DWORD length = sizeof data;
    DWORD type = 0;
    // When the value does not fit, length comes back as the size it needs, which the warning
    // reports.
    const LONG rc = store::RegQueryValueExA(key, name, nullptr, &type, data, &length);
    if (rc == store::ERROR_MORE_DATA) {
        // The member keeps its start value and the save at exit stores it
        // over the long one: the user must be able to see why.
        purrl::log::Warn("the stored \"" + std::string(name) + "\" is " + std::to_string(length) +
                         " bytes long, more than " + std::to_string(kQueryBufferSize) +
                         ": it is not read, and the save at exit stores the default in its place");
    }
    if (rc != store::ERROR_SUCCESS) return false;
    const char* p = reinterpret_cast<const char*>(data);
    // Stored data need not end in a zero, so the search stops at length: three bytes "cat" and
    // four bytes "cat" plus zero both give "cat".
    text->assign(p, strnlen(p, length));
    return true;
}

void SetSettingsNumber(store::HKEY key, const char* name, UINT n) {
    // Low byte first, the order QuerySettingsNumber puts together again: 300 is stored as 2C 01 00
    // 00.
    const BYTE data[4] = {static_cast<BYTE>(n), static_cast<BYTE>(n >> 8),
                          static_cast<BYTE>(n >> 16), static_cast<BYTE>(n >> 24)};
    store::RegSetValueExA(key, name, 0, store::REG_DWORD, data, sizeof data);
}

void SetSettingsText(store::HKEY key, const char* name, const std::string& text) {
    store::RegSetValueExA(key, name, 0, store::REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
}

UINT ReadSettingsInt(const char* entry, int defaultValue) {
    return store::GetPrivateProfileIntA(kSettingsSection, entry, defaultValue, kSettingsIniFile);
}

std::string ReadSettingsText(const char* entry, const char* defaultValue, DWORD size) {
    // One byte more than the call is told of, so a zero still ends the text when size is 0.
    std::vector<char> buf(size + 1, '\0');
    store::GetPrivateProfileStringA(kSettingsSection, entry, defaultValue, buf.data(), size,
                                    kSettingsIniFile);
    return buf.data();
}

void WriteSettingsNumber(const char* entry, UINT n) {
    // The largest 32-bit number, 4294967295, takes ten digits and a zero, so it fits.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%u", n);
    store::WritePrivateProfileStringA(kSettingsSection, entry, buf, kSettingsIniFile);
}

void WriteSettingsText(const char* entry, const std::string& text) {
    store::WritePrivateProfileStringA(kSettingsSection, entry, text.c_str(), kSettingsIniFile);
}
