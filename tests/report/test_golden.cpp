#include "tests/report/ReportTestHelpers.h"

#include <QFile>
#include <gtest/gtest.h>

// Page dumps compared with the references in golden/. They are rewritten only on purpose:
// SOLVENA_UPDATE_GOLDEN=1 (or the report-golden-update target), then the diff is reviewed.
namespace {

void compareWithGolden(const QString &dump, const QString &name)
{
    const QString path = QStringLiteral(SOLVENA_SOURCE_DIR "/tests/report/golden/") + name;
    QFile file(path);
    if (qEnvironmentVariableIntValue("SOLVENA_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(dump.toUtf8());
        GTEST_SKIP() << "rewrote " << path.toStdString();
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly))
        << "no reference " << path.toStdString() << "; create it with SOLVENA_UPDATE_GOLDEN=1 and review it";
    const QStringList expected = QString::fromUtf8(file.readAll()).split('\n');
    const QStringList actual = dump.split('\n');
    for (qsizetype i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const QString want = expected.value(i, "<end>");
        const QString got = actual.value(i, "<end>");
        ASSERT_EQ(got.toStdString(), want.toStdString()) << name.toStdString() << " line " << i + 1;
    }
}

} // namespace

TEST(Golden, ExampleReportWithTwoGroupLevelsTotalsAndFurniture)
{
    const auto example = testsupport::renderExample(60, {{"Periodo", "Período: 01/03/2025 a 31/03/2025"},
                                                         {"Usuario", "MARIA DA SILVA"},
                                                         {"Aplicacao", "Solvena - Versão 1.0.7.6"},
                                                         {"Copyright", "Copyright © NUSO"},
                                                         {"Regional", "Regional: -- TODAS AS REGIONAIS --"}});
    ASSERT_TRUE(example->ok) << example->report.error().toStdString();
    compareWithGolden(report::dumpDocument(example->report.document()), "Exemplo.dump");
}
