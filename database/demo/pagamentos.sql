-- Demo banks and payment forms for the documents of a settlement: a plain type (cheque), a card type
-- that asks for the transaction's data, and a deposit or PIX type that asks for the depositor's. The
-- old bank is no longer offered.
INSERT INTO dbo.tbgBanco (idBanco, nmBanco, flExibeNaTelaDeBaixa)
VALUES (1, 'BANCO DO BRASIL', 1), (104, 'CAIXA ECONÔMICA FEDERAL', 1), (237, 'BRADESCO', 1),
       (341, 'ITAÚ UNIBANCO', 1), (399, 'HSBC', 0);
GO
-- Payment forms, numbered as the cash reports name the documents' forms (1 cheque, 2 credit card, 3 bank
-- deposit or PIX): 1 deactivated for sales, 3, 5 and 32 not offered by this system's sales.
INSERT INTO dbo.tbgFormaPagamento (idFormaPagamento, nmFormaPagamento, flDesativado, flSolvena, flAvista)
VALUES (1, 'CHEQUE', 1, 1, 1),
       (2, 'CARTÃO DE CRÉDITO', 0, 1, 0),
       (3, 'DEPÓSITO BANCÁRIO', 0, 0, 1),
       (4, 'CARTÃO DE DÉBITO', 0, 1, 1),
       (5, 'BOLETO FUNERÁRIA', 0, 0, 0),
       (6, 'DINHEIRO', 0, 1, 1),
       (24, 'Doação', 0, 1, 1),
       (32, 'LINK DE PAGAMENTO PAGAR.ME', 0, 0, 0);
GO
INSERT INTO dbo.finTipoPagamento (nmTipoPagamento, idFormaPagamentoAntiga, flExibeNaTelaDeBaixa,
                                  flExigeDadosDeposito, flExigeDadosCartao)
VALUES ('CHEQUE', 1, 1, 0, 0), ('CARTÃO DE CRÉDITO', 2, 1, 0, 1), ('DEPÓSITO / PIX', 3, 1, 1, 0);
GO
