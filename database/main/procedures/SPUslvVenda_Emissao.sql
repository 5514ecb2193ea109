-- Marks the fiscal coupon of a sale issued by a user now (@flEmitir = 1), or pending again (0). Callers
-- read no @Retorno: an unknown sale, or any other failure, is raised after the rollback.
CREATE PROCEDURE dbo.SPUslvVenda_Emissao
    @idVenda INT = NULL,
    @idUsuario INT = NULL,
    @flEmitir BIT = NULL,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;

    BEGIN TRY
        BEGIN TRAN;
        UPDATE dbo.slvVenda
        SET idUsuarioEmiteCupom = CASE WHEN @flEmitir = 1 THEN @idUsuario ELSE NULL END,
            dtEmissaoCupom = CASE WHEN @flEmitir = 1 THEN GETDATE() ELSE NULL END
        WHERE idVenda = @idVenda;
        IF @@ROWCOUNT = 0
        BEGIN
            SET @Retorno = -1;
            RAISERROR('Venda não encontrada.', 16, 1);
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
