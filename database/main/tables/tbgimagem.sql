-- Pictures printed on the group's documents (the booklet's header, for instance).
CREATE TABLE dbo.tbgimagem (
    idImagem INT NOT NULL,
    dsImagem VARCHAR(60) NULL,
    imagem VARBINARY(MAX) NULL,
    CONSTRAINT PK_tbgimagem PRIMARY KEY (idImagem)
);
GO
