-- The gateway's settlements: payment type 19 for the payments received through it (documents of form 32,
-- not offered by the manual settlement) and its service user PAGARME, deactivated and without a password,
-- at FILIAL CENTRO.
SET IDENTITY_INSERT dbo.finTipoPagamento ON;
INSERT INTO dbo.finTipoPagamento (idTipoPagamento, nmTipoPagamento, idFormaPagamentoAntiga, flExibeNaTelaDeBaixa,
                                  flExigeDadosDeposito, flExigeDadosCartao)
VALUES (19, 'PAGAR.ME', 32, 0, 0, 0);
SET IDENTITY_INSERT dbo.finTipoPagamento OFF;
GO
INSERT INTO dbo.tbgPessoa (nmPessoa, flPessoaFisica, cdTelefones) VALUES ('PAGAR.ME PAGAMENTOS', 0, NULL);
GO
INSERT INTO dbo.segUsuario (idPessoa, nmLogin, dsSenha, dtVencimentoSenha, dtInativo, idFilial,
                            flBurlaLimiteHorarioExpediente)
SELECT P.idPessoa, 'PAGARME', NULL, NULL, '2025-01-01 00:00:00.000', F.idFilial, 0
FROM dbo.tbgPessoa P, dbo.tbgFilial F
WHERE P.nmPessoa = 'PAGAR.ME PAGAMENTOS' AND F.nmFilial = 'FILIAL CENTRO';
GO
-- For the fiscal monitoring (sale type ASSOCIADO issues coupons, PARTICULAR does not): sale 3 of
-- November 2026, paid, has its coupon issued by the administrator; sale 6 of March 2025 waits for its
-- payment and its coupon.
UPDATE dbo.slvVenda
SET idUsuarioEmiteCupom = (SELECT U.idPessoa FROM dbo.segUsuario U WHERE U.nmLogin = 'admin'),
    dtEmissaoCupom = '2026-11-03 11:00:00.000'
WHERE cdVenda = 3;
GO
