#include "operations/uLocalizadores.h"

#include "controls/uDBGrid.h"

namespace localizadores {

bool EhNumero(const QString &texto)
{
    for (const QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

db::Value Numero(const QString &texto)
{
    if (texto.isEmpty() || !EhNumero(texto))
        return {};
    bool cabe = false;
    const qlonglong numero = texto.toLongLong(&cabe);
    return cabe ? db::Value(numero) : db::Value();
}

void MontaColunas(TDBGrid *grid, const QString &chave, std::initializer_list<int> larguras)
{
    const db::Dataset &dados = grid->dados();
    grid->modelo()->limpaColunas();
    auto largura = larguras.begin();
    for (const QString &campo : dados.columnNames()) {
        if (campo.compare(chave, Qt::CaseInsensitive) == 0)
            continue;
        ColunaGrid coluna;
        coluna.campo = campo;
        coluna.titulo = campo;
        if (largura != larguras.end())
            coluna.largura = *largura++;
        grid->adicionaColuna(coluna);
    }
}

} // namespace localizadores
