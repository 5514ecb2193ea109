-- Reservations of an item for a later rental.
CREATE TABLE dbo.slvReserva (
    idReserva INT IDENTITY(1,1) NOT NULL,
    cdReserva INT NULL,
    dtReserva DATETIME NOT NULL,
    dtAvisada DATETIME NULL,
    idItemLocal INT NULL,
    qtItem INT NOT NULL DEFAULT 1,
    idContrato INT NULL,
    idPessoaReserva INT NULL,
    idLogradouro INT NULL,
    nnEndereco VARCHAR(5) NULL,
    dsComplemento VARCHAR(100) NULL,
    dsTelefone VARCHAR(20) NULL,
    dsObservacao VARCHAR(100) NULL,
    idUsuarioReserva INT NULL,
    cdStatus VARCHAR(15) NOT NULL DEFAULT 'ABERTA',
    cpfSolicitante VARCHAR(11) NULL,
    rgSolicitante VARCHAR(20) NULL,
    idFilial INT NULL,
    idTipoReserva INT NOT NULL DEFAULT 0,
    qtdMesesLocacao INT NULL,
    CONSTRAINT PK_slvReserva PRIMARY KEY (idReserva)
);
GO
