#include "registers/uTermosSemelhantes.h"

QList<TermoSemelhante> MontaTermosSemelhantes(const QString &Nome, const QStringList &PalavrasIgnoradas)
{
    QStringList palavras = Nome.split(' ', Qt::SkipEmptyParts);
    QList<TermoSemelhante> termos;
    for (int n = int(palavras.size()); n >= 2; --n)
        termos.append({palavras.mid(0, n).join(' '), n});
    for (const QString &ignorada : PalavrasIgnoradas) {
        for (int i = 0; i < palavras.size(); ++i) {
            if (palavras[i].compare(ignorada, Qt::CaseInsensitive) == 0) {
                palavras.removeAt(i);
                break;
            }
        }
    }
    for (const QString &palavra : palavras)
        termos.append({palavra, 1});
    return termos;
}

const QStringList &PalavrasIgnoradasDeLugar()
{
    static const QStringList palavras{"de", "da", "do"};
    return palavras;
}

const QStringList &PalavrasIgnoradasDeLogradouro()
{
    static const QStringList palavras{"Rua",   "R.",    "Avenida", "Av.", "Travessa",
                                      "Sítio", "Sitio", "de",      "da",  "do"};
    return palavras;
}
