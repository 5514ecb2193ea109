-- Demo arrears around 14/03/2025: rentals 3 to 5 with overdue invoices and collection notes.
-- Rental 3 (contract 10234, FILIAL CENTRO): a wheelchair since 15/01/2025, February open and March
-- due on 15/03, five notes. Rental 4 (contract 10232, FILIAL SÃO CRISTÓVÃO): a hospital bed since
-- 01/02/2025, February and March open, one note. Rental 5 (contract 10234 again): a walker
-- since 20/02/2025, March open, no note.
INSERT INTO dbo.estItem (nmItem, cdTombamento, flTombamento, flLocacao, vlLocacao, flVenda, vlVenda, flParcelado,
                         flDesativado, idTipoItem, idGrupo)
VALUES ('CADEIRA DE RODAS', 'SOL-0101', 1, 1, 39.90, 0, NULL, 0, 0, 4, 27),
       ('CAMA HOSPITALAR', 'SOL-0102', 1, 1, 89.90, 0, NULL, 0, 0, 4, 27),
       ('ANDADOR', 'SOL-0103', 1, 1, 19.90, 0, NULL, 0, 0, 4, 27);
GO
INSERT INTO dbo.estItemLocal (idItem, idLocal, qtAtual, flSemContagem)
SELECT I.idItem, L.idLocal, 0, 0
FROM (SELECT 'SOL-0101' AS cdTombamento, 'FILIAL CENTRO' AS nmFilial
      UNION ALL SELECT 'SOL-0102', 'FILIAL SÃO CRISTÓVÃO'
      UNION ALL SELECT 'SOL-0103', 'FILIAL CENTRO') K
INNER JOIN dbo.estItem I ON I.cdTombamento = K.cdTombamento
INNER JOIN dbo.tbgFilial F ON F.nmFilial = K.nmFilial
INNER JOIN dbo.estLocal L ON L.idFilial = F.idFilial;
GO
INSERT INTO dbo.estMovimento (idItemLocal, idTipoMovimento, qtMovimento, vlMovimento, dtMovimento, idUsuario)
SELECT I.idItemLocal, 1, 1, I.vlLocacao, K.dtMovimento, U.idPessoa
FROM (SELECT 1 AS nnOrdem, 'SOL-0101' AS cdTombamento, '2025-01-15 10:00:00.000' AS dtMovimento
      UNION ALL SELECT 2, 'SOL-0102', '2025-02-01 09:30:00.000'
      UNION ALL SELECT 3, 'SOL-0103', '2025-02-20 14:10:00.000') K
INNER JOIN dbo.vwItemLocal I ON I.cdTombamento = K.cdTombamento
INNER JOIN dbo.segUsuario U ON U.nmLogin = 'admin'
ORDER BY K.nnOrdem;
GO
INSERT INTO dbo.slvLocacao (cdLocacao, idContrato, idFilial, idMovimento, dtLocacao, dtValidade, dtPrevisaoDevolucao,
                            vlCobrado, idPessoaSolicitante, idLogradouroSolicitante, nnEnderecoSolicitante,
                            dsComplementoEndSolicitante, cpfSolicitante, cdTelefoneSolicitante, idPessoaUtiliza,
                            Bonificacao, nnEnderecoTitular, nmUsuarioConectado, idUsuario)
SELECT K.cdLocacao, C.idContrato, C.idFilial, M.idMovimento, K.dtLocacao, K.dtValidade, K.dtValidade, I.vlLocacao,
       C.idPessoa, C.idLogradouroReside, C.nnEnderecoReside, C.dsComplementoReside, PF.cdCPF, P.cdTelefones,
       C.idPessoa, 0, C.nnEnderecoReside, U.nmLogin, U.idPessoa
FROM (SELECT 3 AS cdLocacao, 10234 AS cdContrato, 'SOL-0101' AS cdTombamento,
             '2025-01-15 00:00:00.000' AS dtLocacao, '2025-04-15 00:00:00.000' AS dtValidade
      UNION ALL SELECT 4, 10232, 'SOL-0102', '2025-02-01 00:00:00.000', '2025-05-01 00:00:00.000'
      UNION ALL SELECT 5, 10234, 'SOL-0103', '2025-02-20 00:00:00.000', '2025-05-20 00:00:00.000') K
INNER JOIN dbo.cntContrato C ON C.cdContrato = K.cdContrato
INNER JOIN dbo.tbgPessoa P ON P.idPessoa = C.idPessoa
LEFT JOIN dbo.tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa
INNER JOIN dbo.vwItemLocal I ON I.cdTombamento = K.cdTombamento
INNER JOIN dbo.estMovimento M ON M.idItemLocal = I.idItemLocal AND M.idTipoMovimento = 1
INNER JOIN dbo.segUsuario U ON U.nmLogin = 'admin'
ORDER BY K.cdLocacao;
GO
INSERT INTO dbo.cntFatura (idContrato, cdReferencia, dtVencimento, dtPago, vlFatura, vlDesconto, vlPago, flPlano,
                           idPessoaBaixa, idFilialBaixa, idTipoFatura)
SELECT L.idContrato, K.cdReferencia, K.dtVencimento, K.dtPago, L.vlCobrado, 0,
       CASE WHEN K.dtPago IS NULL THEN NULL ELSE L.vlCobrado END, 0,
       CASE WHEN K.dtPago IS NULL THEN NULL ELSE L.idUsuario END,
       CASE WHEN K.dtPago IS NULL THEN NULL ELSE L.idFilial END, 2
FROM (SELECT 1 AS nnOrdem, 3 AS cdLocacao, '01/2025' AS cdReferencia, '2025-01-15 00:00:00.000' AS dtVencimento,
             '2025-01-15 10:05:00.000' AS dtPago
      UNION ALL SELECT 2, 3, '02/2025', '2025-02-15 00:00:00.000', NULL
      UNION ALL SELECT 3, 3, '03/2025', '2025-03-15 00:00:00.000', NULL
      UNION ALL SELECT 4, 4, '02/2025', '2025-02-01 00:00:00.000', NULL
      UNION ALL SELECT 5, 4, '03/2025', '2025-03-01 00:00:00.000', NULL
      UNION ALL SELECT 6, 5, '03/2025', '2025-03-10 00:00:00.000', NULL) K
INNER JOIN dbo.slvLocacao L ON L.cdLocacao = K.cdLocacao
ORDER BY K.nnOrdem;
GO
INSERT INTO dbo.slvFaturaLocacao (idLocacao, idFatura)
SELECT L.idLocacao, F.idFatura
FROM (SELECT 3 AS cdLocacao, '2025-01-15 00:00:00.000' AS dtVencimento
      UNION ALL SELECT 3, '2025-02-15 00:00:00.000'
      UNION ALL SELECT 3, '2025-03-15 00:00:00.000'
      UNION ALL SELECT 4, '2025-02-01 00:00:00.000'
      UNION ALL SELECT 4, '2025-03-01 00:00:00.000'
      UNION ALL SELECT 5, '2025-03-10 00:00:00.000') K
INNER JOIN dbo.slvLocacao L ON L.cdLocacao = K.cdLocacao
INNER JOIN dbo.cntFatura F ON F.idContrato = L.idContrato AND F.idTipoFatura = 2
    AND F.dtVencimento = CAST(K.dtVencimento AS DATETIME);
GO
INSERT INTO dbo.slvHistoricoCobranca (dtHistoricoCobranca, dsHistoricoCobranca, idUsuario, idLocacao, idVenda)
SELECT K.dtHistoricoCobranca, K.dsHistoricoCobranca, U.idPessoa, L.idLocacao, NULL
FROM (SELECT 3 AS cdLocacao, '2025-02-17 14:00:00.000' AS dtHistoricoCobranca,
             'FATURA DE FEVEREIRO EM ABERTO: AVISO POR SMS.' AS dsHistoricoCobranca, 'rafael.barbosa' AS nmLogin
      UNION ALL SELECT 3, '2025-02-18 09:30:00.000', 'TELEFONE FIXO NÃO ATENDE.', 'rafael.barbosa'
      UNION ALL SELECT 3, '2025-02-20 10:15:00.000', 'LIGAÇÃO PARA A TITULAR: PROMETEU PAGAR ATÉ O DIA 28.',
                       'rafael.barbosa'
      UNION ALL SELECT 3, '2025-03-03 16:40:00.000', 'SEM RESPOSTA NOS DOIS TELEFONES.', 'rafael.barbosa'
      UNION ALL SELECT 3, '2025-03-12 09:05:00.000', 'TITULAR PEDIU A SEGUNDA VIA DO BOLETO.', 'admin'
      UNION ALL SELECT 4, '2025-03-05 11:20:00.000', 'FILHA INFORMOU QUE O PAGAMENTO SAI NA SEXTA.', 'admin') K
INNER JOIN dbo.slvLocacao L ON L.cdLocacao = K.cdLocacao
INNER JOIN dbo.segUsuario U ON U.nmLogin = K.nmLogin;
GO
