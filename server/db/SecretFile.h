#pragma once
// The secret that signs the name forms, in a file of its own beside the database (not
// in it), so that a copy or a backup of the rankings can mint no form.
#include "rules/FormToken.h"

#include <filesystem>
#include <optional>
#include <stdexcept>

namespace mirelo::ranking {

class SecretFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the secret lives unless --secret says otherwise: the database's path with
// ".secret" added.
std::filesystem::path DefaultSecretFile(const std::filesystem::path &database);

// The secret of `file`. A missing file is created with mode 0600 and flushed to the
// disk, holding `initial` (a secret an older database held) or a new random secret.
// Throws SecretFileError, naming the file, when it is open to other users (any
// group or other permission bit: the file's mode is named too), is not a regular
// file, or holds no secret.
Secret LoadOrCreateSecret(const std::filesystem::path &file, const std::optional<Secret> &initial = std::nullopt);

// The secret of an existing file, refused as LoadOrCreateSecret refuses it; nullopt
// when there is no such file (nothing is created).
std::optional<Secret> ReadSecret(const std::filesystem::path &file);

} // namespace mirelo::ranking
