-- Releases a rental above the limit: flagged, it no longer counts against a new rental of the same item
-- by its contract. Nobody reads @Retorno: an unknown or already released rental raises an error.
CREATE PROCEDURE dbo.SPLiberaLocacao
    @idLocacao INT = NULL,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;

    BEGIN TRY
        BEGIN TRAN;
        UPDATE dbo.slvLocacao SET flSegundaLocacao = 1 WHERE idLocacao = @idLocacao AND flSegundaLocacao IS NULL;
        IF @@ROWCOUNT = 0
        BEGIN
            SET @Retorno = -1;
            RAISERROR('Locação não encontrada ou já liberada.', 16, 1);
        END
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
