-- Demo exclusion requests of sales, beside the rentals' ones, all filed by the attendant: sale 2 has one
-- pending whose grant the deletion refuses (an invoice was paid since); sale 4 one pending; sale 1 one
-- refused by the administrator, with its reason.
INSERT INTO dbo.slvSolicitacao (idLocacao, idVenda, idUsuarioSolicita, dtSolicitacao, dsMotivo, idStatus,
                                idUsuarioAtende, dtAtendida, dsAtendimento)
SELECT NULL, V.idVenda, S.idPessoa, K.dtSolicitacao, K.dsMotivo, K.idStatus, A.idPessoa, K.dtAtendida,
       K.dsAtendimento
FROM (SELECT 2 AS cdVenda, '2025-03-07 11:30:00.000' AS dtSolicitacao,
             'VENDA LANÇADA EM DUPLICIDADE' AS dsMotivo, 1 AS idStatus, NULL AS nmLoginAtende,
             NULL AS dtAtendida, NULL AS dsAtendimento
      UNION ALL SELECT 4, '2026-11-21 09:10:00.000', 'ITEM ENTREGUE NA FILIAL ERRADA', 1, NULL, NULL, NULL
      UNION ALL SELECT 1, '2025-02-20 08:45:00.000', 'CLIENTE DEVOLVEU O COLCHÃO', 2, 'admin',
                       '2025-02-21 14:00:00.000', 'O COLCHÃO FOI USADO, NÃO HÁ DEVOLUÇÃO.') K
INNER JOIN dbo.slvVenda V ON V.cdVenda = K.cdVenda
INNER JOIN dbo.segUsuario S ON S.nmLogin = 'rafael.barbosa'
LEFT JOIN dbo.segUsuario A ON A.nmLogin = K.nmLoginAtende;
GO
