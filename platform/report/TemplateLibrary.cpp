#include "platform/report/TemplateLibrary.h"

#include "platform/report/TemplateReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace report {
namespace {

std::optional<QByteArray> readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

TemplateLibrary::TemplateLibrary(QString folder) : folder_(std::move(folder)) {}

QString TemplateLibrary::defaultFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Relatorios"));
}

// Names with accents may be stored composed or decomposed on disk, so both are tried.
std::optional<QByteArray> TemplateLibrary::readFile(const QString &fileName, QString *origin) const
{
    const QDir dir(folder_);
    const QString composed = fileName.normalized(QString::NormalizationForm_C);
    for (const QString &candidate : {fileName, composed, fileName.normalized(QString::NormalizationForm_D)}) {
        if (dir.exists(candidate)) {
            if (origin)
                *origin = dir.filePath(candidate);
            return readWhole(dir.filePath(candidate));
        }
    }
    for (const QString &entry : dir.entryList(QDir::Files)) {
        if (entry.normalized(QString::NormalizationForm_C) == composed) {
            if (origin)
                *origin = dir.filePath(entry);
            return readWhole(dir.filePath(entry));
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> TemplateLibrary::readFragment(const QString &name) const
{
    if (auto fromFolder = readFile(name + QStringLiteral(".xml"), nullptr))
        return fromFolder;
    return readWhole(QStringLiteral(":/report/fragments/%1.xml").arg(name));
}

LoadResult TemplateLibrary::load(const QString &name) const
{
    LoadResult result;
    QString origin;
    std::optional<QByteArray> xml = readFile(name, &origin);
    if (!xml) {
        origin = QStringLiteral(":/Relatorios/") + name.normalized(QString::NormalizationForm_C);
        xml = readWhole(origin);
    }
    if (!xml) {
        result.error = QStringLiteral("O modelo de relatório \"%1\" não foi encontrado na pasta \"%2\".")
                           .arg(name, QDir::toNativeSeparators(folder_));
        return result;
    }
    result.origin = origin;
    try {
        result.templ =
            readTemplate(*xml, name, [this](const QString &fragment) { return readFragment(fragment); });
    } catch (const TemplateError &error) {
        result.error = QStringLiteral("O modelo de relatório \"%1\" não pôde ser lido: %2")
                           .arg(name, QString::fromUtf8(error.what()));
    }
    return result;
}

} // namespace report
