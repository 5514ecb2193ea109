-- Demo data of the management bulletin: REGIONAL NORTE's chart colour (REGIONAL SUL keeps none), the
-- branches as the financial system knows them, and its ledger lines on the module's revenue (credit
-- 181) and expense (debit 132) accounts from December 2024 to April 2025: January to March 2025 end
-- positive, FILIAL SÃO CRISTÓVÃO negative.
UPDATE dbo.tbgRegional SET cdCor = 'clMoneyGreen' WHERE nmRegional = 'REGIONAL NORTE';
GO
INSERT INTO dbMONTRIX..ctbFilial (idFilial, idRegional, nmFilial)
SELECT F.idFilial, F.idRegional, F.nmFilial FROM dbo.tbgFilial F;
GO
INSERT INTO dbMONTRIX..ctbLancamento (idFilial, idContaCredito, idContaDebito, vlLancamento, dtEfetivacao,
                                      dsHistorico)
SELECT F.idFilial, K.idContaCredito, K.idContaDebito, K.vlLancamento, K.dtEfetivacao, K.dsHistorico
FROM (SELECT 'FILIAL CENTRO' AS nmFilial, 181 AS idContaCredito, 11 AS idContaDebito, 1200.00 AS vlLancamento,
             '2024-12-10 00:00:00.000' AS dtEfetivacao, 'RECEITA DE LOCAÇÕES E VENDAS' AS dsHistorico
      UNION ALL SELECT 'FILIAL CENTRO', 181, 11, 1500.00, '2025-01-31 00:00:00.000', 'RECEITA DE LOCAÇÕES E VENDAS'
      UNION ALL SELECT 'FILIAL CENTRO', 11, 132, 900.00, '2025-01-31 00:00:00.000', 'DESPESAS DO MÓDULO'
      UNION ALL SELECT 'FILIAL CENTRO', 181, 11, 1800.00, '2025-02-28 00:00:00.000', 'RECEITA DE LOCAÇÕES E VENDAS'
      UNION ALL SELECT 'FILIAL CENTRO', 11, 132, 1000.00, '2025-02-28 00:00:00.000', 'DESPESAS DO MÓDULO'
      UNION ALL SELECT 'FILIAL CENTRO', 181, 11, 2100.00, '2025-03-10 00:00:00.000', 'RECEITA DE LOCAÇÕES E VENDAS'
      UNION ALL SELECT 'FILIAL CENTRO', 11, 132, 1100.00, '2025-03-10 00:00:00.000', 'DESPESAS DO MÓDULO'
      UNION ALL SELECT 'FILIAL JARDIM AMÉRICA', 181, 11, 800.00, '2025-02-28 00:00:00.000',
             'RECEITA DE LOCAÇÕES E VENDAS'
      UNION ALL SELECT 'FILIAL JARDIM AMÉRICA', 11, 132, 600.00, '2025-02-28 00:00:00.000', 'DESPESAS DO MÓDULO'
      UNION ALL SELECT 'FILIAL JARDIM AMÉRICA', 181, 11, 950.00, '2025-03-10 00:00:00.000',
             'RECEITA DE LOCAÇÕES E VENDAS'
      UNION ALL SELECT 'FILIAL JARDIM AMÉRICA', 11, 132, 700.00, '2025-03-10 00:00:00.000', 'DESPESAS DO MÓDULO'
      UNION ALL SELECT 'FILIAL SÃO CRISTÓVÃO', 181, 11, 400.00, '2025-03-10 00:00:00.000',
             'RECEITA DE LOCAÇÕES E VENDAS'
      UNION ALL SELECT 'FILIAL SÃO CRISTÓVÃO', 11, 132, 650.00, '2025-03-10 00:00:00.000', 'DESPESAS DO MÓDULO'
      UNION ALL SELECT 'FILIAL CENTRO', 181, 11, 2500.00, '2025-04-10 00:00:00.000',
             'RECEITA DE LOCAÇÕES E VENDAS') K
INNER JOIN dbo.tbgFilial F ON F.nmFilial = K.nmFilial
ORDER BY K.dtEfetivacao, F.idFilial;
GO
