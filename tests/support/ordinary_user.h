// Running part of a test as an ordinary user. Root may write any file, so a test of what a
// read-only file or folder does must not run as root; CI does.
#pragma once

#include <sys/types.h>
#include <functional>
#include <optional>
#include <string>

// The user and group the body runs as: nobody's when this process is root, else this process's.
uid_t OrdinaryUid();
gid_t OrdinaryGid();

// Runs `body` as the ordinary user and returns what it returned: the empty text when all went
// well, else what went wrong. As root the body runs in a child process that has dropped to
// nobody; nothing is returned when that was impossible (the caller then skips its test). Files
// the body uses must be reachable by that user (see GiveToOrdinaryUser).
std::optional<std::string> RunAsOrdinaryUser(const std::function<std::string()>& body);

// Makes a file or folder belong to the ordinary user and sets its mode.
void GiveToOrdinaryUser(const std::string& path, mode_t mode);
