-- Demo reservations, exclusion requests and their rights, around 14/03/2025.
-- Reservations: 1 (contract 10234, a walker) open since 20/11/2024, past three months; 2 (contract
-- 10231) concluded by rental 1; 3 (contract 10232) cancelled; 4 (contract 10232) open since
-- 12/03/2025 for the hospital bed SOL-0003, whose earlier rental by the contract (rental 2) is released.
-- Requests: rental 3 has one pending; rental 4 one refused with its reason.
INSERT INTO dbo.slvStatusSolicitacao (idStatus, nmStatus)
VALUES (1, 'PENDENTE'), (2, 'ATENDIDA');
GO
INSERT INTO dbo.segOperacao (cdOperacao, nmOperacao)
VALUES (1004, 'Cadastro - Excluir e Cancelar Reserva'),
       (10031, 'Cadastro - Solicitação de Exclusão'),
       (107051006, 'Cadastro - Histórico de Cobrança');
GO
INSERT INTO dbo.segOperacaoGrupo (idGrupo, idOperacao)
SELECT G.idGrupo, O.idOperacao
FROM dbo.segGrupo G, dbo.segOperacao O
WHERE G.nmGrupo IN ('ADMINISTRADORES SOLVENA', 'ATENDIMENTO SOLVENA') AND O.cdOperacao IN (1004, 10031, 107051006);
GO
-- The managers' groups, whose members may delete any user's reservation.
SET IDENTITY_INSERT dbo.segGrupo ON;
GO
INSERT INTO dbo.segGrupo (idGrupo, nmGrupo, flExclusao)
VALUES (14, 'GERÊNCIA SOLVENA', 0),
       (73, 'COORDENAÇÃO SOLVENA', 0),
       (75, 'SUPERVISÃO SOLVENA', 0);
GO
SET IDENTITY_INSERT dbo.segGrupo OFF;
GO
INSERT INTO dbo.segUsuarioGrupo (idPessoa, idGrupo)
SELECT U.idPessoa, 14 FROM dbo.segUsuario U WHERE U.nmLogin = 'admin';
GO
INSERT INTO dbo.slvReserva (cdReserva, dtReserva, dtAvisada, idItemLocal, qtItem, idContrato, idPessoaReserva,
                            idLogradouro, nnEndereco, dsComplemento, dsTelefone, dsObservacao, idUsuarioReserva,
                            cdStatus, cpfSolicitante, rgSolicitante, idFilial, idTipoReserva, qtdMesesLocacao)
SELECT K.cdReserva, K.dtReserva, NULL, I.idItemLocal, 1, C.idContrato, P.idPessoa, C.idLogradouroReside,
       C.nnEnderecoReside, ISNULL(C.dsComplementoReside, ''), ISNULL(P.cdTelefones, ''), K.dsObservacao,
       U.idPessoa, K.cdStatus, PF.cdCPF, PF.cdRG, C.idFilial, 0, K.qtdMeses
FROM (SELECT 1 AS cdReserva, '2024-11-20 00:00:00.000' AS dtReserva, 10234 AS cdContrato,
             'BEATRIZ ALMEIDA ROCHA' AS nmPessoa, 'SOL-0004' AS cdTombamento, 'ABERTA' AS cdStatus,
             'admin' AS nmLogin, 2 AS qtdMeses, 'AGUARDA O ANDADOR' AS dsObservacao
      UNION ALL SELECT 2, '2025-01-28 00:00:00.000', 10231, 'MARIA APARECIDA PEREIRA', 'SOL-0002', 'CONCLUÍDA',
                       'rafael.barbosa', 3, ''
      UNION ALL SELECT 3, '2025-02-10 00:00:00.000', 10232, 'CARLA FERREIRA SANTOS', 'SOL-0006', 'CANCELADA',
                       'admin', 1, 'DESISTIU'
      UNION ALL SELECT 4, '2025-03-12 00:00:00.000', 10232, 'CARLA FERREIRA SANTOS', 'SOL-0003', 'ABERTA',
                       'admin', 1, 'LIGAR À TARDE') K
INNER JOIN dbo.cntContrato C ON C.cdContrato = K.cdContrato
INNER JOIN dbo.tbgPessoa P ON P.nmPessoa = K.nmPessoa
INNER JOIN dbo.tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa
INNER JOIN dbo.vwItemLocal I ON I.cdTombamento = K.cdTombamento
INNER JOIN dbo.segUsuario U ON U.nmLogin = K.nmLogin
ORDER BY K.cdReserva;
GO
-- The cancelled reservation 3 was of a sale; the others are of rentals.
UPDATE dbo.slvReserva SET idTipoReserva = 1 WHERE cdReserva = 3;
GO
UPDATE dbo.slvLocacao SET idReserva = (SELECT R.idReserva FROM dbo.slvReserva R WHERE R.cdReserva = 2)
WHERE cdLocacao = 1;
GO
UPDATE dbo.slvLocacao SET flSegundaLocacao = 1 WHERE cdLocacao = 2;
GO
INSERT INTO dbo.slvSolicitacao (idLocacao, idVenda, idUsuarioSolicita, dtSolicitacao, dsMotivo, idStatus,
                                idUsuarioAtende, dtAtendida, dsAtendimento)
SELECT L.idLocacao, NULL, S.idPessoa, K.dtSolicitacao, K.dsMotivo, K.idStatus, A.idPessoa, K.dtAtendida,
       K.dsAtendimento
FROM (SELECT 3 AS cdLocacao, '2025-03-12 15:20:00.000' AS dtSolicitacao,
             'CLIENTE DESISTIU NO MESMO DIA, ITEM NÃO SAIU DA FILIAL' AS dsMotivo, 1 AS idStatus,
             NULL AS nmLoginAtende, NULL AS dtAtendida, NULL AS dsAtendimento
      UNION ALL SELECT 4, '2025-03-05 09:00:00.000', 'LOCAÇÃO LANÇADA NO CONTRATO ERRADO', 2, 'admin',
                       '2025-03-06 10:15:00.000', '  O CONTRATO ESTÁ CORRETO, CONFERIDO COM A TITULAR.  ') K
INNER JOIN dbo.slvLocacao L ON L.cdLocacao = K.cdLocacao
INNER JOIN dbo.segUsuario S ON S.nmLogin = 'rafael.barbosa'
LEFT JOIN dbo.segUsuario A ON A.nmLogin = K.nmLoginAtende;
GO
INSERT INTO dbo.slvHistoricoCobranca (dtHistoricoCobranca, dsHistoricoCobranca, idUsuario, idLocacao, idVenda)
SELECT '2025-03-13 11:05:00.000', 'CLIENTE AVISADA DA RENOVAÇÃO, PAGA NA FILIAL.', U.idPessoa, L.idLocacao, NULL
FROM dbo.slvLocacao L, dbo.segUsuario U
WHERE L.cdLocacao = 1 AND U.nmLogin = 'rafael.barbosa';
GO
