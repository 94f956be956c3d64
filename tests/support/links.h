// Test support: symbolic links, made and recognised on either system. Windows
// makes them only for a user with the privilege or in developer mode, and Wine 8
// reports success without making one: a test that needs a link skips on Windows
// when none can be made, and says so.
#pragma once

#include <string>

// Makes `link` a symbolic link to `target` (a file, or with `folder` a folder);
// true only when the link is there afterwards.
bool MakeLink(const std::string& target, const std::string& link, bool folder = false);

// Whether `path` is a symbolic link itself (not what it points to).
bool IsLink(const std::string& path);

// Why a test that needs links cannot run here.
constexpr const char* kNoLinksHere = "this system makes no symbolic links for this user (Windows without the "
                                     "privilege or developer mode; Wine 8 makes none at all)";
