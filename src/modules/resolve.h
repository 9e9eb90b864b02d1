// Module resolution: what a specifier names (a built-in or a file on disk), the kind of a module file,
// reading module sources, and the conversions between paths and file: URLs.
//
// Two modes run through resolution. Require mode (require, require.resolve) probes the extensions ".js",
// ".json", ".cjs", ".mjs" and directory indexes; import mode (import, import(), import.meta.resolve)
// accepts only exact file names. Results are text: "node:" plus the name for a built-in, otherwise the
// file's canonical path. Paths are POSIX paths ("/" separators).
//
// Everything here is synchronous and runs on the JavaScript thread. The only memory between calls is the
// PackageCache that the caller passes in: every package.json is parsed at most once per runtime.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/builtins.h"
#include "modules/package_json.h"
#include "zelk/op.h"

namespace zelk::modules {

enum class Mode { Require, Import };

// Resolves specifier against referrer (a file path; a relative path counts only for error messages, and
// an absent, empty or "node:" referrer means none) in the given mode. Failures: ERR_UNKNOWN_BUILTIN_MODULE,
// MODULE_NOT_FOUND (require mode), ERR_MODULE_NOT_FOUND and ERR_UNSUPPORTED_DIR_IMPORT (import mode).
std::expected<std::string, OpError> resolve(std::string_view specifier, std::optional<std::string_view> referrer,
                                            Mode mode, const Builtins& builtins, PackageCache& packages);

// "esm", "cjs" or "json" for a file path: by extension (.json, .mjs, .cjs), else by the "type" of the
// nearest package.json that parses, else the kind the engine's parser decided earlier for this file (see
// PackageCache::note_kind). A file still undecided is "cjs" when its text cannot hold module syntax, and
// "auto" when it may: the loader then compiles it as CommonJS and takes it for an ES module only when
// that fails and it compiles as one. `source` is the file's text when the caller has already read it;
// otherwise the file is read (an unreadable file counts as empty).
std::string_view module_kind(std::string_view path, PackageCache& packages,
                             std::optional<std::string_view> source = std::nullopt);

// False when source holds none of the words that module syntax needs (import, export, await), so that it
// is CommonJS without being parsed.
bool may_have_module_syntax(std::string_view source);

// The kind under which the runtime starts a main file: "esm" when the file exists and classifies as an
// ES module, otherwise "cjs" (a missing file then fails in JavaScript with the module-not-found error).
std::string_view main_file_kind(OpState& state, std::string_view path);

// The file as UTF-8 text, a leading "#!" turned into "//" so the first line becomes a comment and line
// numbers stay. Failures are OpError::io with syscall "open": the system's error, or EIO ("i/o error")
// for a file that is not valid UTF-8.
std::expected<std::string, OpError> read_module(std::string_view path);

// The file: URL of a path: "file://" (or "file:///" for a path without a leading "/"), then every byte
// outside A-Z a-z 0-9 ! $ & ' ( ) * + , - . / : ; = @ _ ~ percent-encoded in upper-case hex; backslashes
// become "/".
std::string file_url(std::string_view path);

// The path of a file: URL: "localhost" host dropped, query and fragment cut, percent-decoded (invalid
// UTF-8 becomes U+FFFD), leading slashes collapsed to the one that makes a POSIX path absolute. A URL
// that does not start with "file://" fails with TypeError ERR_INVALID_URL_SCHEME.
std::expected<std::string, OpError> file_url_to_path(std::string_view url);

// Path helpers shared by the module system.
// a joined with b ("b" itself when it is absolute), not normalised.
std::string join_path(std::string_view a, std::string_view b);
// Lexical normalisation: "." components dropped, ".." removes the component before it, no symlinks.
std::string normalize_path(std::string_view path);
// The parent directory; "/" for a path directly under the root, "." for a bare name.
std::string parent_dir(std::string_view path);
// The whole file, or nullopt when it cannot be read.
std::optional<std::string> read_file_bytes(const std::string& path);

// The per-runtime package.json cache kept in OpState (created on first use).
PackageCache& package_cache(OpState& state);

}  // namespace zelk::modules
