#include "tests/app/BancoDeTeste.h"

#include "db/tsql/Tokenizer.h"

#include <QFile>
#include <QTextStream>

namespace testsupport {

std::unique_ptr<TDM> criaBancoComTabelas()
{
    auto dm = std::make_unique<TDM>();
    dm->AbreConexaoPadrao("", "dbRerudovavid", ":memory:");
    const QString pasta = QString(SOLVENA_SOURCE_DIR) + "/database/";
    QFile ordem(pasta + "load-order.txt");
    ordem.open(QIODevice::ReadOnly);
    for (const QString &linha : QString::fromUtf8(ordem.readAll()).split('\n')) {
        const QString arquivo = linha.trimmed();
        const bool tabelaOuDado = arquivo.contains("/tables/") || arquivo.startsWith("demo/");
        if (arquivo.isEmpty() || arquivo.startsWith('#') || !tabelaOuDado)
            continue;
        QFile script(pasta + arquivo);
        script.open(QIODevice::ReadOnly);
        QString texto = QString::fromUtf8(script.readAll());
        // Sibling databases' own tables live in their attached schema.
        const QString base = arquivo.section('/', 0, 0);
        if (base.startsWith("db"))
            texto.replace("dbo.", base + ".dbo.");
        for (const QString &lote : db::tsql::splitBatches(texto))
            dm->ADOConnection1.execute(lote);
    }
    return dm;
}

} // namespace testsupport
