#pragma once

#include <QString>
#include <QStringList>

// A Windows INI file read and written in place: sections and keys keep their order, lines that a write
// does not touch stay byte for byte as they were, and every write goes to disk at once. The file is read
// again on every call, so changes made by hand while the program runs are seen. Section names compare
// exactly (case matters); key names compare without regard to case, as the Windows profile functions do.
class TIniFile
{
public:
    explicit TIniFile(QString arquivo) : arquivo_(std::move(arquivo)) {}

    const QString &FileName() const { return arquivo_; }

    // Section names in file order, each once.
    QStringList ReadSections() const;
    bool SectionExists(const QString &secao) const;
    // The value of the key (trimmed), or Default when the section or the key is absent.
    QString ReadString(const QString &secao, const QString &chave, const QString &Default) const;
    // Replaces the key's line, or adds it at the end of its section, or adds the section at the end of
    // the file. Throws std::runtime_error when the file cannot be written.
    void WriteString(const QString &secao, const QString &chave, const QString &valor);

private:
    QString arquivo_;
};
