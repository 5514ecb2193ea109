-- Operation codes of the main menu and tool bar, and the demo groups that grant or deny them.
INSERT INTO dbo.segOperacao (cdOperacao, nmOperacao)
VALUES (1001, 'Cadastro - Reserva'),
       (1002, 'Cadastro - Locação'),
       (1010, 'Ferramentas - Devolução de Material'),
       (1011, 'Cadastro - Venda'),
       (1012, 'Impressão - Contrato de Locação'),
       (1014, 'Impressão - Caixa Analítico'),
       (1015, 'Impressão - Caixa Analítico Por Filial'),
       (1016, 'Relatórios - Reservas Por Data e Filial'),
       (1017, 'Impressão - Recibo'),
       (1018, 'Relatórios - Locações Por Data e Filial'),
       (1019, 'Impressão - Inadimplência'),
       (1020, 'Auditoria - Excluir Fatura de Locação'),
       (1021, 'Auditoria - Excluir Fatura de Venda'),
       (1022, 'Relatórios - Vendas Por Data e Filial'),
       (1023, 'Impressão - Recibo de Devolução'),
       (1025, 'Cadastro - Tipo de Venda'),
       (1026, 'Cadastro - Desconto'),
       (1027, 'Relatórios - Vendas Sintético'),
       (1028, 'Relatórios - Devolução Por Data e Filial'),
       (10025, 'Impressão - Carnê'),
       (10026, 'Relatórios - Itens Não Devolvidos Analítico'),
       (10027, 'Relatórios - Itens Não Devolvidos Sintético'),
       (10028, 'Relatórios - Redutor Por Performance'),
       (10029, 'Relatórios - Itens Recuperados'),
       (10030, 'Relatórios - Locações em Aberto (Com Falecido)'),
       (10034, 'Ferramentas - Solicitações de Exclusões'),
       (10036, 'Impressão - Contrato de Venda'),
       (10037, 'Impressão - Lista de Notificação'),
       (10038, 'Cadastro - Comissões Venda'),
       (10039, 'Relatórios - Comissão Por Venda'),
       (10040, 'Tabela de Preços para Venda de Itens'),
       (10041, 'Relatórios - Boletim Solvena'),
       (10042, 'Impressão - Tabela de Preços'),
       (10043, 'Relatórios - Itens Não Devolvidos Comparativo'),
       (10044, 'Monitoramento de Emissão Fiscal'),
       (10045, 'Monitoramento - Marcar Cupom Fiscal Emitido'),
       (10046, 'Monitoramento - Desmarcar Emissão do Cupom Fiscal'),
       (10047, 'Relatórios - Histórico de Locações de Itens de Tombamento'),
       (103030010, 'Auditoria - Baixa Retroativa'),
       (103030020, 'Auditoria - Estorno de Faturas'),
       (103030021, 'Ferramentas - Liberar Locação'),
       (105240006, 'Cadastro - Parcelamento'),
       (107051004, 'Relatórios - Venda Por Usuário'),
       (107051040, 'Impressão - Sintético Locações'),
       (107051041, 'Impressão - Solicitações de Exclusão');
GO
INSERT INTO dbo.segGrupo (nmGrupo, flExclusao)
VALUES ('ADMINISTRADORES SOLVENA', 0),
       ('ATENDIMENTO SOLVENA', 0),
       ('RESTRIÇÃO AUDITORIA', 1);
GO
INSERT INTO dbo.segOperacaoGrupo (idGrupo, idOperacao)
SELECT G.idGrupo, O.idOperacao
FROM dbo.segGrupo G, dbo.segOperacao O
WHERE G.nmGrupo = 'ADMINISTRADORES SOLVENA';
GO
INSERT INTO dbo.segOperacaoGrupo (idGrupo, idOperacao)
SELECT G.idGrupo, O.idOperacao
FROM dbo.segGrupo G, dbo.segOperacao O
WHERE G.nmGrupo = 'ATENDIMENTO SOLVENA'
  AND O.cdOperacao IN (1001, 1002, 1010, 1011, 1012, 1014, 1017, 1020, 1023, 10025, 10036, 10040);
GO
INSERT INTO dbo.segOperacaoGrupo (idGrupo, idOperacao)
SELECT G.idGrupo, O.idOperacao
FROM dbo.segGrupo G, dbo.segOperacao O
WHERE G.nmGrupo = 'RESTRIÇÃO AUDITORIA'
  AND O.cdOperacao IN (1020, 1021, 103030010, 103030020);
GO
INSERT INTO dbo.segUsuarioGrupo (idPessoa, idGrupo)
SELECT U.idPessoa, G.idGrupo
FROM dbo.segUsuario U, dbo.segGrupo G
WHERE U.nmLogin = 'admin' AND G.nmGrupo = 'ADMINISTRADORES SOLVENA';
GO
INSERT INTO dbo.segUsuarioGrupo (idPessoa, idGrupo)
SELECT U.idPessoa, G.idGrupo
FROM dbo.segUsuario U, dbo.segGrupo G
WHERE U.nmLogin = 'rafael.barbosa' AND G.nmGrupo IN ('ATENDIMENTO SOLVENA', 'RESTRIÇÃO AUDITORIA');
GO
