#include "login/uJanelaExpediente.h"

#include <stdexcept>

namespace {

// Sunday first, as QDate::dayOfWeek() % 7 counts.
const char *const kDias[] = {"Domingo", "Segunda", "Terca", "Quarta", "Quinta", "Sexta", "Sabado"};

QTime horaDe(const QString &texto, const QString &semDigitos)
{
    bool temDigito = false;
    for (const QChar c : texto)
        temDigito = temDigito || c.isDigit();
    const QString hora = temDigito ? texto.trimmed() : semDigitos;
    for (const char *formato : {"HH:mm", "H:mm", "HH:mm:ss"}) {
        const QTime lida = QTime::fromString(hora, formato);
        if (lida.isValid())
            return lida;
    }
    throw std::invalid_argument(QString("'%1' não é um horário válido").arg(texto).toStdString());
}

} // namespace

TJanelaExpediente CalculaJanelaDoDia(const db::Dataset &Regra, bool Isento, const QDateTime &Agora)
{
    const QDate hoje = Agora.date();
    TJanelaExpediente janela;
    janela.Inicio = QDateTime(hoje, QTime(0, 0, 0));
    janela.Fim = QDateTime(hoje, QTime(23, 59, 59));
    janela.FuncionarioTemHorario = Regra.rowCount() > 0 && !Isento;
    if (!janela.FuncionarioTemHorario)
        return janela;

    QTime inicios[7], fins[7];
    bool marcados[7];
    for (int d = 0; d < 7; ++d) {
        const QString dia = kDias[d];
        marcados[d] = Regra.value(0, "fl" + dia).toBool();
        inicios[d] = horaDe(Regra.value(0, "dsHoraIni" + dia).toString(), "00:00");
        fins[d] = horaDe(Regra.value(0, "dsHoraFim" + dia).toString(), "23:59");
    }
    const int hojeNaSemana = hoje.dayOfWeek() % 7;
    if (marcados[hojeNaSemana]) {
        janela.Inicio = QDateTime(hoje, inicios[hojeNaSemana]);
        janela.Fim = QDateTime(hoje, fins[hojeNaSemana]);
        janela.DiaComRegraDefinida = true;
    }
    return janela;
}
