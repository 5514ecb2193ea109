#pragma once

#include "db/Decimal.h"

#include <QString>

class QComboBox;
class QLabel;
class QWidget;

// Helpers shared by the registers of sale types, discounts and commission rates, the instalment prices and
// the price simulator.

// Fills the combo with the payment forms this system offers (active, flSolvena), by name, after a first
// item of key 0, which ends selected.
void MontaFormasDePagamento(QComboBox *cbb, const QString &primeiroItem);

// Selects the item holding the key; none when no item holds it.
void SelecionaChave(QComboBox *cbb, int chave);

// Whether an item other than the first (of key 0) is selected.
bool EscolheuItem(const QComboBox *cbb);

// A refused save: the message with the error icon and the focus on the control. Always true.
bool RecusaGravacao(const QString &mensagem, QWidget *foco);

// The heading of a window: bold, four points above the window's font.
QLabel *TituloDaJanela(QWidget *janela, const QString &texto);

// An amount with two decimals and a decimal comma, without thousands separators ("1234,50").
QString EmReais(const db::Decimal &valor);
