-- Cancels a sale that still has an open invoice (unpaid, not deleted): the sale keeps its row, flagged
-- cancelled with who, when, why and at which branch; its open invoices are flagged deleted, so that
-- nothing more is collected, and its paid ones stay as they are. The stock is not touched: the item left
-- with the buyer, and taking it back is a stock movement of its own.
-- @Retorno: 1 cancelled; 0 refused (a missing or already cancelled sale, no open invoice). An
-- unexpected error is raised after the rollback.
CREATE PROCEDURE dbo.SPUslvCancelaVenda
    @idVenda INT = NULL,
    @idUsuario INT = NULL,
    @Motivo VARCHAR(MAX) = NULL,
    @idFilial INT = NULL,
    @nmLoginConectado VARCHAR(20) = NULL,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = 0;
    DECLARE @flCancelada BIT;

    IF LTRIM(RTRIM(ISNULL(@Motivo, ''))) = ''
        RETURN @Retorno;

    BEGIN TRY
        BEGIN TRAN;
        SELECT @flCancelada = V.flCancelada FROM dbo.slvVenda V WITH (UPDLOCK, HOLDLOCK) WHERE V.idVenda = @idVenda;
        IF @flCancelada IS NULL OR @flCancelada = 1
           OR NOT EXISTS (SELECT 1 FROM dbo.slvFaturaVenda FV
                          INNER JOIN dbo.cntFatura F WITH (UPDLOCK, HOLDLOCK) ON F.idFatura = FV.idFatura
                          WHERE FV.idVenda = @idVenda AND F.flExcluida = 0 AND F.dtPago IS NULL)
        BEGIN
            COMMIT TRAN;
            RETURN @Retorno;
        END

        UPDATE dbo.cntFatura SET flExcluida = 1
        WHERE flExcluida = 0 AND dtPago IS NULL
          AND idFatura IN (SELECT FV.idFatura FROM dbo.slvFaturaVenda FV WHERE FV.idVenda = @idVenda);
        UPDATE dbo.slvVenda
        SET flCancelada = 1, idUsuarioCancela = @idUsuario, dtCancelamento = GETDATE(),
            dsMotivoCancelamento = SUBSTRING(@Motivo, 1, 500), idFilialCancela = @idFilial
        WHERE idVenda = @idVenda;
        COMMIT TRAN;
        SET @Retorno = 1;
    END TRY
    BEGIN CATCH
        IF @@TRANCOUNT > 0
            ROLLBACK TRAN;
        SET @Retorno = 0;
        THROW;
    END CATCH

    RETURN @Retorno;
END
GO
