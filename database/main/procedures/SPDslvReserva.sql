-- Deletes a reservation that has not become a rental.
-- @Retorno: 1 done; -1 (nothing written) when it is missing or 'CONCLUÍDA'.
CREATE PROCEDURE dbo.SPDslvReserva
    @idReserva INT = NULL,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;

    BEGIN TRY
        BEGIN TRAN;
        DELETE FROM dbo.slvReserva WHERE idReserva = @idReserva AND cdStatus <> 'CONCLUÍDA';
        IF @@ROWCOUNT = 0
        BEGIN
            COMMIT TRAN;
            SET @Retorno = -1;
            RETURN @Retorno;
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
