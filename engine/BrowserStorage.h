// Files that outlive the page: in the browser the game's files live in the page's memory, and the
// ones that must last (the preference store) are copied, whole, into the browser's persistent
// storage under their path, twice: into localStorage before the call returns (it survives a
// reload or a crashed tab) and into IndexedDB by a transaction with strict durability right
// after (it survives a browser killed outright, which loses localStorage's last seconds). The
// page reads both before the game starts (BrowserStorage.js); the newer copy wins.
//
// A stored copy that cannot be read back (not the encoding this code writes) is moved aside in
// the storage, to "<path>.corrupt-<UTC time>", with an error line naming both; the other copy is
// kept when it reads, else the file starts fresh, as a damaged file on a desktop is moved aside.
//
// Declared here for the preference store; only the browser build has it, made in engine/web
// (the desktop build neither compiles nor calls it).
#pragma once
#include <cstddef>
#include <string>

namespace gr::BrowserStorage {

// Writes the stored copy of `path`, if there is one, to the file at `path` (its folder made as
// needed). True when a copy was restored.
bool restore(const std::string& path);
// Stores these bytes as the copy of `path`, replacing any before. False, with an error line,
// when the browser refused (storage full or switched off).
bool store(const std::string& path, const unsigned char* data, size_t size);
// Moves the stored copy of `from` to the name `to` (the file itself was moved already).
void rename(const std::string& from, const std::string& to);
// Forgets the stored copy of `path`.
void remove(const std::string& path);

}  // namespace gr::BrowserStorage
