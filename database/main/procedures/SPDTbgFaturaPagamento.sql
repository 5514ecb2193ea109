-- Deletes the link of an invoice to a payment. A payment that still settles other invoices keeps only
-- their value: its amount becomes what those invoices were paid, and the part of it that no longer stands
-- comes out of the cash first and then out of its documents, latest first (a document brought to nothing
-- goes). So a payment reversed in part adds up to the invoices it still settles. Callers read no
-- @Retorno: a pair that is not linked, or any other failure, is raised after the rollback.
CREATE PROCEDURE dbo.SPDTbgFaturaPagamento
    @idFatura INT = NULL,
    @idPagamento INT = NULL,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;
    DECLARE @vlRestante DECIMAL(19,2);
    DECLARE @vlDocumentos DECIMAL(19,2);
    DECLARE @idDocumento INT;
    DECLARE @vlDocumento DECIMAL(19,2);

    BEGIN TRY
        BEGIN TRAN;
        DELETE FROM dbo.tbgFaturaPagamento WHERE idFatura = @idFatura AND idPagamento = @idPagamento;
        IF @@ROWCOUNT = 0
        BEGIN
            SET @Retorno = -1;
            RAISERROR('A fatura não está ligada a este pagamento.', 16, 1);
        END

        IF EXISTS (SELECT 1 FROM dbo.tbgFaturaPagamento FP WHERE FP.idPagamento = @idPagamento)
        BEGIN
            SELECT @vlRestante = ISNULL(SUM(F.vlPago), 0)
            FROM dbo.tbgFaturaPagamento FP
            INNER JOIN dbo.cntFatura F ON F.idFatura = FP.idFatura
            WHERE FP.idPagamento = @idPagamento AND F.dtPago IS NOT NULL;
            UPDATE dbo.tbgPagamento SET vlPagamento = @vlRestante
            WHERE idPagamento = @idPagamento AND vlPagamento > @vlRestante;
            SELECT @vlRestante = P.vlPagamento FROM dbo.tbgPagamento P WITH (UPDLOCK, HOLDLOCK)
            WHERE P.idPagamento = @idPagamento;

            IF @vlRestante < 0
                SET @vlRestante = 0;
            SELECT @vlDocumentos = ISNULL(SUM(D.vlPagamento), 0) FROM dbo.tbgPagamentoDoc D
            WHERE D.idPagamento = @idPagamento;
            WHILE @vlDocumentos > @vlRestante
            BEGIN
                SELECT @idDocumento = MAX(D.idPagamentoDoc) FROM dbo.tbgPagamentoDoc D
                WHERE D.idPagamento = @idPagamento;
                SELECT @vlDocumento = D.vlPagamento FROM dbo.tbgPagamentoDoc D
                WHERE D.idPagamentoDoc = @idDocumento;
                IF @vlDocumento <= @vlDocumentos - @vlRestante
                    DELETE FROM dbo.tbgPagamentoDoc WHERE idPagamentoDoc = @idDocumento;
                ELSE
                    UPDATE dbo.tbgPagamentoDoc SET vlPagamento = @vlDocumento - (@vlDocumentos - @vlRestante)
                    WHERE idPagamentoDoc = @idDocumento;
                SELECT @vlDocumentos = ISNULL(SUM(D.vlPagamento), 0) FROM dbo.tbgPagamentoDoc D
                WHERE D.idPagamento = @idPagamento;
            END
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
