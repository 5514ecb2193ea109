-- Parameters read by the login, the password change, the overtime requests and the task gates.
INSERT INTO dbo.cntParametro (idParametro, nmParametro, dsParametro, vlBoolean, vlInteger, vlTexto)
VALUES (8915, 'LOGIN - Exige Funcionario', 'O login exige vínculo do usuário com um funcionário ativo', 1, NULL, NULL),
       (8979, 'HORA EXTRA - Horario Maximo', 'Tempo máximo de hora extra permitido (hh:mm)', NULL, NULL, '02:00'),
       (9044, 'PENDENCIAS - Avisos Permitidos', 'Quantidade padrão de avisos de pendência permitidos', NULL, 3, NULL),
       (9239, 'PENDENCIAS - Minutos de Uso', 'Minutos de uso do sistema para quem tem pendências de aceite', NULL, 30, NULL),
       (9301, 'SENHA - Nivel de Complexidade', 'Nível mínimo de complexidade da senha (1 a 3)', NULL, 2, NULL),
       (9302, 'SENHA - Tamanho Minimo', 'Quantidade mínima de caracteres da senha', NULL, 6, NULL);
GO
