-- Demo people: two staff members (the administrator and an attendant) and four plan holders.
INSERT INTO dbo.tbgPessoa (nmPessoa, flPessoaFisica, cdTelefones, cdFoneSMS, dsEmail)
VALUES ('MARIANA COSTA DE OLIVEIRA', 1, '(62) 3241-5580', '62991457730', 'mariana.oliveira@solvena.com.br'),
       ('RAFAEL MENDES BARBOSA', 1, '(62) 3241-5581', '62992318845', 'rafael.barbosa@solvena.com.br'),
       ('JOSÉ CARLOS PEREIRA', 1, '(62) 3295-1174', '62981137702', NULL),
       ('ANTÔNIA FERREIRA LIMA', 1, '(62) 3522-8810', NULL, 'antonia.lima@gmail.com'),
       ('LUCAS SOUZA ARAÚJO', 1, NULL, '62984420915', NULL),
       ('BEATRIZ ALMEIDA ROCHA', 1, '(62) 3088-4127', '62993061148', 'bia.rocha@hotmail.com');
GO
INSERT INTO dbo.tbgPessoaFisica (idPessoa, cdCPF, cdRG, dtNascimento, flMasculino, idGenero)
SELECT P.idPessoa, '52998224725', '4518230', '1985-03-14 00:00:00.000', 0, 2
FROM dbo.tbgPessoa P WHERE P.nmPessoa = 'MARIANA COSTA DE OLIVEIRA';
GO
INSERT INTO dbo.tbgPessoaFisica (idPessoa, cdCPF, cdRG, dtNascimento, flMasculino, idGenero)
SELECT P.idPessoa, '38417560262', '5102774', '1992-11-02 00:00:00.000', 1, 1
FROM dbo.tbgPessoa P WHERE P.nmPessoa = 'RAFAEL MENDES BARBOSA';
GO
INSERT INTO dbo.tbgPessoaFisica (idPessoa, cdCPF, cdRG, dtNascimento, flMasculino, idGenero)
SELECT P.idPessoa, '71630594857', '1987345', '1951-07-21 00:00:00.000', 1, 1
FROM dbo.tbgPessoa P WHERE P.nmPessoa = 'JOSÉ CARLOS PEREIRA';
GO
INSERT INTO dbo.tbgPessoaFisica (idPessoa, cdCPF, cdRG, dtNascimento, flMasculino, idGenero)
SELECT P.idPessoa, '26041983713', '2650918', '1958-01-30 00:00:00.000', 0, 2
FROM dbo.tbgPessoa P WHERE P.nmPessoa = 'ANTÔNIA FERREIRA LIMA';
GO
INSERT INTO dbo.tbgPessoaFisica (idPessoa, cdCPF, cdRG, dtNascimento, flMasculino, idGenero)
SELECT P.idPessoa, '89357201602', '6391402', '2003-09-08 00:00:00.000', 1, 1
FROM dbo.tbgPessoa P WHERE P.nmPessoa = 'LUCAS SOUZA ARAÚJO';
GO
INSERT INTO dbo.tbgPessoaFisica (idPessoa, cdCPF, cdRG, dtNascimento, flMasculino, idGenero)
SELECT P.idPessoa, '14560829306', '3974416', '1976-05-17 00:00:00.000', 0, 2
FROM dbo.tbgPessoa P WHERE P.nmPessoa = 'BEATRIZ ALMEIDA ROCHA';
GO
