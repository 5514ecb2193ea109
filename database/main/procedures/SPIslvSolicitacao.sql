-- Files a pending request (status 1) to exclude a rental (@idLocacao) or a sale (@idVenda). Nobody
-- reads @Retorno: a returned rental, a pending request or a paid invoice of the same rental or sale,
-- an empty reason or any failure raise an error and write nothing.
CREATE PROCEDURE dbo.SPIslvSolicitacao
    @idSolicitacao INT = NULL OUTPUT,
    @idUsuarioSolicita INT = NULL,
    @dtSolicitacao DATETIME = NULL,
    @dsMotivo VARCHAR(MAX) = NULL,
    @idLocacao INT = NULL,
    @idVenda INT = NULL,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;

    BEGIN TRY
        BEGIN TRAN;

        IF ISNULL(@dsMotivo, '') = '' OR @idUsuarioSolicita IS NULL
           OR (@idLocacao IS NULL AND @idVenda IS NULL) OR (@idLocacao IS NOT NULL AND @idVenda IS NOT NULL)
        BEGIN
            SET @Retorno = -1;
            RAISERROR('Solicitação sem motivo, sem usuário ou sem uma única locação ou venda.', 16, 1);
        END
        IF @idLocacao IS NOT NULL AND NOT EXISTS (SELECT 1 FROM dbo.slvLocacao L WITH (UPDLOCK, HOLDLOCK)
                                                  WHERE L.idLocacao = @idLocacao AND L.dtDevolucao IS NULL)
        BEGIN
            SET @Retorno = -1;
            RAISERROR('A locação não existe ou já foi devolvida.', 16, 1);
        END
        IF EXISTS (SELECT 1 FROM dbo.slvSolicitacao S WITH (UPDLOCK, HOLDLOCK)
                   WHERE S.dtAtendida IS NULL AND (S.idLocacao = @idLocacao OR S.idVenda = @idVenda))
        BEGIN
            SET @Retorno = -1;
            RAISERROR('Já existe uma solicitação pendente.', 16, 1);
        END
        IF EXISTS (SELECT 1 FROM dbo.cntFatura F
                   WHERE F.flExcluida = 0 AND F.dtPago IS NOT NULL
                     AND (F.idFatura IN (SELECT FL.idFatura FROM dbo.slvFaturaLocacao FL WHERE FL.idLocacao = @idLocacao)
                          OR F.idFatura IN (SELECT FV.idFatura FROM dbo.slvFaturaVenda FV WHERE FV.idVenda = @idVenda)))
        BEGIN
            SET @Retorno = -1;
            RAISERROR('Já existem faturas pagas.', 16, 1);
        END

        INSERT INTO dbo.slvSolicitacao (idLocacao, idVenda, idUsuarioSolicita, dtSolicitacao, dsMotivo, idStatus)
        VALUES (@idLocacao, @idVenda, @idUsuarioSolicita, ISNULL(@dtSolicitacao, GETDATE()), @dsMotivo, 1);
        SET @idSolicitacao = SCOPE_IDENTITY();

        COMMIT TRAN;
        SET @Retorno = 1;
    END TRY
    BEGIN CATCH
        IF @@TRANCOUNT > 0
            ROLLBACK TRAN;
        SET @Retorno = -1;
        THROW;
    END CATCH

    RETURN @Retorno;
END
GO
