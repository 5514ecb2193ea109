-- Reverses the settlement of a paid invoice: records the reversal with the settlement it undoes, opens
-- the invoice again (no payment date, paid value, settler or settling branch) and marks its gateway
-- payments reversed (finFaturaPagamento.idEstorno). A window passes in @qtEstornosListados the number of
-- reversals the invoice had when it listed it: a settlement made since (after another reversal) is not
-- the one it showed, and is refused. Callers read no @Retorno: an invoice that is not paid, deleted or
-- unknown, a settlement other than the one listed, or any other failure, is raised after the rollback.
CREATE PROCEDURE dbo.SPNcntEstorno
    @idEstorno INT = NULL OUTPUT,
    @dtEstorno DATETIME = NULL,
    @dsComentario VARCHAR(MAX) = NULL,
    @idAutorizado INT = NULL,
    @idFatura INT = NULL,
    @nmLoginConectado VARCHAR(50) = NULL,
    @Retorno INT = NULL OUTPUT,
    @qtEstornosListados INT = NULL
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;

    BEGIN TRY
        BEGIN TRAN;
        IF NOT EXISTS (SELECT 1 FROM dbo.cntFatura F WITH (UPDLOCK, HOLDLOCK)
                       WHERE F.idFatura = @idFatura AND F.flExcluida = 0 AND F.dtPago IS NOT NULL)
        BEGIN
            SET @Retorno = -1;
            RAISERROR('Só uma fatura paga e não excluída pode ser estornada.', 16, 1);
        END
        IF @qtEstornosListados IS NOT NULL
           AND (SELECT COUNT(*) FROM dbo.cntEstorno E WHERE E.idFatura = @idFatura) <> @qtEstornosListados
        BEGIN
            SET @Retorno = -1;
            RAISERROR('A fatura foi estornada e baixada de novo depois de listada: esta baixa não é a que a lista mostrava. Nada foi estornado; confira a lista atualizada.', 16, 1);
        END

        INSERT INTO dbo.cntEstorno (idFatura, dtEstorno, dsComentario, idAutorizado, nmLoginConectado,
                                    dtPagoEstornado, vlPagoEstornado, idPessoaBaixaEstornada,
                                    idFilialBaixaEstornada)
        SELECT F.idFatura, @dtEstorno, @dsComentario, @idAutorizado, @nmLoginConectado, F.dtPago, F.vlPago,
               F.idPessoaBaixa, F.idFilialBaixa
        FROM dbo.cntFatura F
        WHERE F.idFatura = @idFatura;
        SET @idEstorno = SCOPE_IDENTITY();

        UPDATE dbo.cntFatura
        SET dtPago = NULL,
            vlPago = NULL,
            idPessoaBaixa = NULL,
            idFilialBaixa = NULL
        WHERE idFatura = @idFatura;

        UPDATE dbo.finFaturaPagamento
        SET idEstorno = @idEstorno
        WHERE idFatura = @idFatura AND idEstorno IS NULL;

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
