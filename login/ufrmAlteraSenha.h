#pragma once

#include "forms/base/ufrmSimples.h"

class QLabel;
class QLineEdit;
class QPushButton;

// "Senha": the logged-in user replaces their own password under the length and complexity rules of
// cntParametro. Forced at login when the password has expired (the expiry moves twelve months on), or
// voluntary from the menu (the expiry is kept).
class TfrmAlteraSenha : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmAlteraSenha(QWidget *parent = nullptr);

    bool AlteracaoObrigatoria = false;
    int NivelComplexidadeExigido = -1;
    int MinCaracteresExigido = -1;
    int NivelComplexidadeDigitado = 0;

    // 0 empty, 1 one kind of character (letters, digits, special), 2 two kinds, 3 all three.
    static int VerificaComplexidade(const QString &Senha);
    // Stores the new password's digest; shows the error and gives False when it fails.
    bool AlteraSenha(const QString &NovaSenha);
    QString SenhaNova() const;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;

private:
    void btnOKClick();
    void EdtSenhaNovaChange();
    int LeParametro(const QString &nome) const;
    bool Recusa(const QString &mensagem, QLineEdit *foco);

    QLabel *lblNome;
    QLineEdit *EdtSenhaAtual;
    QLineEdit *EdtSenhaNova;
    QLineEdit *EdtSenhaNova2;
    QLabel *lblNivel;
    QLabel *lblFacil;
    QLabel *lblMedio;
    QLabel *lblDificil;
    QPushButton *btnOK;
    QPushButton *btnCancelar;
};
