#pragma once

#include "db/Dataset.h"
#include "db/StoredProc.h"
#include "operations/uFaturasAuditoria.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// Reverses settled invoices of one rental or one sale: each checked invoice in its own transaction, the
// settlement undone and the payment recorded for it deleted with its documents and links.
class TfrmEstornarFaturas : public TfrmFaturasDoRegistro
{
    Q_OBJECT
public:
    QTreeWidget *LsvFaturas;
    QCheckBox *ChbMarcaDesmarcaTodos;
    QPlainTextEdit *mmoEstorno;
    QLabel *LblQtCaracteres;
    QPushButton *BtnExcluir;

    // The header, the invoice query and the list it shows.
    void MontaQry();
    void MontaFaturas();
    void MontaLSVFaturas();
    // Deletes the payment records of one invoice, inside the caller's transaction.
    void ExcluiPagamentos(int idFatura);

    const db::Dataset &faturas() const { return faturas_; }

protected:
    explicit TfrmEstornarFaturas(auditoria::Registro registro, QWidget *parent);

    void MontaRegistro() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void mmoEstornoChange();
    void BtnExcluirClick();
    // Reverses one invoice; true when it was reversed, false when the reason is too short.
    bool estorna(int idFatura);
    // The number of reversals the invoice had when it was listed.
    db::Value estornosListados(int idFatura) const;

    db::Dataset cabecalho_;
    db::Dataset faturas_;
    db::StoredProc SPEstorno;
    db::StoredProc SPDTbgPagamentoDoc;
    db::StoredProc SPDTbgFaturaPagamento;
    db::StoredProc SPDTbgPagamento;
};

class TfrmEstornarFaturasLocacao : public TfrmEstornarFaturas
{
    Q_OBJECT
public:
    explicit TfrmEstornarFaturasLocacao(QWidget *parent = nullptr)
        : TfrmEstornarFaturas(auditoria::Registro::Locacao, parent)
    {
    }
};

class TfrmEstornarFaturasVenda : public TfrmEstornarFaturas
{
    Q_OBJECT
public:
    explicit TfrmEstornarFaturasVenda(QWidget *parent = nullptr)
        : TfrmEstornarFaturas(auditoria::Registro::Venda, parent)
    {
    }
};
