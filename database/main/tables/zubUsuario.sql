-- Users of the sibling system ZUB, linked to this system's users.
CREATE TABLE dbo.zubUsuario (
    idUsuario INT NOT NULL,
    idUsuarioRerudovavid INT NOT NULL,
    CONSTRAINT PK_zubUsuario PRIMARY KEY (idUsuario)
);
GO
