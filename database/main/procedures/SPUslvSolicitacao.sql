-- Closes a pending exclusion request: who attended it, when, and the reason of a refusal (Null when
-- granted). The grant calls it inside its own transaction, after the deletion.
-- @Retorno: 1 done; -1 (nothing written) for a missing request or one already attended.
CREATE PROCEDURE dbo.SPUslvSolicitacao
    @idSolicitacao INT = NULL,
    @idStatus INT = NULL,
    @idUsuarioAtende INT = NULL,
    @dtAtendida DATETIME = NULL,
    @dsAtendimento VARCHAR(MAX) = NULL,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;

    BEGIN TRY
        BEGIN TRAN;
        UPDATE dbo.slvSolicitacao
        SET idStatus = @idStatus, idUsuarioAtende = @idUsuarioAtende,
            dtAtendida = ISNULL(@dtAtendida, GETDATE()), dsAtendimento = @dsAtendimento
        WHERE idSolicitacao = @idSolicitacao AND dtAtendida IS NULL AND idStatus = 1;
        IF @@ROWCOUNT = 1
            SET @Retorno = 1;
        COMMIT TRAN;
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
