-- Deceased users and notification readings. LUCAS SOUZA ARAÚJO (contract 10233, user of the open rental
-- 9) has two funeral service orders; BEATRIZ ALMEIDA ROCHA (10234, user of the open rental 7 and of the
-- returned rental 6) has one; both orders are concluded, so no pending-task gate counts them. In March
-- 2025 the module's notifications (kinds 1 and 2) were read on rentals 3, 4 and 9, and a notification of
-- another system (kind 3) on rental 9.
INSERT INTO dbo.funStatusOs (idStatusOS, dsStatusOS)
VALUES (3, 'CONCLUÍDA');
GO
INSERT INTO dbo.funOS (cdOS, dtOS, idStatusOS, idPessoaSolicitante, idPessoaFalecida, idFilialCadastro,
                       dtExecutada)
SELECT K.cdOS, K.dtOS, 3, C.idPessoa, C.idPessoa, C.idFilial, K.dtOS
FROM (SELECT 1 AS nnOrdem, 5101 AS cdOS, 10233 AS cdContrato, '2025-03-12 07:40:00.000' AS dtOS
      UNION ALL SELECT 2, 5102, 10233, '2025-03-12 11:15:00.000'
      UNION ALL SELECT 3, 5103, 10234, '2025-03-13 16:00:00.000') K
INNER JOIN dbo.cntContrato C ON C.cdContrato = K.cdContrato
ORDER BY K.nnOrdem;
GO
INSERT INTO dbo.cntTipoNotificacao (idTipo, dsTipo, flSolvena)
VALUES (1, 'DEVOLUÇÃO EM ATRASO', 1),
       (2, 'FATURA DE LOCAÇÃO EM ABERTO', 1),
       (3, 'REAJUSTE DO PLANO', 0);
GO
INSERT INTO dbo.cntHistoricoNotificacao (idContrato, idLocacao, idUsuarioLer, dtLeitura, idTipo)
SELECT L.idContrato, L.idLocacao, U.idPessoa, K.dtLeitura, K.idTipo
FROM (SELECT 1 AS nnOrdem, 3 AS cdLocacao, 'admin' AS nmLogin, '2025-03-10 09:00:00.000' AS dtLeitura, 1 AS idTipo
      UNION ALL SELECT 2, 4, 'rafael.barbosa', '2025-03-12 15:30:00.000', 2
      UNION ALL SELECT 3, 9, 'admin', '2025-03-13 10:20:00.000', 3
      UNION ALL SELECT 4, 9, 'admin', '2025-03-14 08:00:00.000', 1) K
INNER JOIN dbo.slvLocacao L ON L.cdLocacao = K.cdLocacao
INNER JOIN dbo.segUsuario U ON U.nmLogin = K.nmLogin
ORDER BY K.nnOrdem;
GO
