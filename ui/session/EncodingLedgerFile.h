#pragma once

#include "core/session/EncodingLedger.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The encoding ledger of one close, in the state folder, named by the
// process so that two programs closing at once keep apart. Without a state
// folder the close goes on without it.
class EncodingLedgerFile
{
public:
    EncodingLedgerFile();

    // Before a document is written: these bytes will be its content.
    void add(const QString &path, std::size_t size, std::uint64_t contentHash, int encodingIndex);
    // After the session file is written: it now says it all. A close that
    // fails before keeps its ledger for the next start.
    void finished();

private:
    std::optional<QString> m_path;
    std::vector<nolva::WrittenEncoding> m_entries;
};

// At start: every ledger left behind by a close that did not finish.
class EncodingLedgers
{
public:
    static EncodingLedgers load();

    // A close wrote the file, so its bytes may tell its encoding.
    bool names(const QString &path) const;
    // The encoding a close wrote these exact bytes in, if one did.
    std::optional<int> encodingOf(const QString &path, std::string_view bytes) const;

    // After a restore that used them: the ledgers (and their half-written
    // copies) of programs that are gone have served.
    void removeThoseOfEndedPrograms() const;

private:
    std::vector<nolva::WrittenEncoding> m_entries;
    QStringList m_ofEndedPrograms;
};
