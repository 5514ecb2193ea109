-- Records an open reservation ('ABERTA') with the next number. The new key comes back in @idReserva.
-- @Retorno: 1 done; -1 (nothing written) when the contract already has an open reservation.
CREATE PROCEDURE dbo.SPIslvReserva3
    @idReserva INT = NULL OUTPUT,
    @cdReserva INT = NULL,
    @dtReserva DATETIME = NULL,
    @dtAvisada DATETIME = NULL,
    @idItemLocal INT = NULL,
    @qtItem INT = 1,
    @idContrato INT = NULL,
    @idPessoaReserva INT = NULL,
    @idLogradouro INT = NULL,
    @nnEndereco VARCHAR(5) = NULL,
    @dsComplemento VARCHAR(100) = NULL,
    @dsTelefone VARCHAR(20) = NULL,
    @dsObservacao VARCHAR(100) = NULL,
    @idUsuarioReserva INT = NULL,
    @cdStatus VARCHAR(15) = 'ABERTA',
    @cpfSolicitante VARCHAR(11) = NULL,
    @rgSolicitante VARCHAR(20) = NULL,
    @idFilial INT = NULL,
    @idTipoReserva INT = 0,
    @qtdMesesLocacao INT = NULL,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;

    BEGIN TRY
        BEGIN TRAN;

        IF @dtReserva IS NULL
           OR EXISTS (SELECT 1 FROM dbo.slvReserva R WITH (UPDLOCK, HOLDLOCK)
                      WHERE R.idContrato = @idContrato AND R.cdStatus = 'ABERTA')
        BEGIN
            -- Nothing written yet: ending the transaction with a commit keeps a caller's own one open.
            COMMIT TRAN;
            SET @Retorno = -1;
            RETURN @Retorno;
        END

        SELECT @cdReserva = ISNULL(MAX(R.cdReserva), 0) + 1 FROM dbo.slvReserva R WITH (UPDLOCK, HOLDLOCK);

        INSERT INTO dbo.slvReserva (cdReserva, dtReserva, dtAvisada, idItemLocal, qtItem, idContrato,
                                    idPessoaReserva, idLogradouro, nnEndereco, dsComplemento, dsTelefone,
                                    dsObservacao, idUsuarioReserva, cdStatus, cpfSolicitante, rgSolicitante,
                                    idFilial, idTipoReserva, qtdMesesLocacao)
        VALUES (@cdReserva, @dtReserva, @dtAvisada, @idItemLocal, ISNULL(@qtItem, 1), @idContrato,
                @idPessoaReserva, @idLogradouro, @nnEndereco, @dsComplemento, @dsTelefone,
                @dsObservacao, @idUsuarioReserva, 'ABERTA', @cpfSolicitante, @rgSolicitante,
                @idFilial, ISNULL(@idTipoReserva, 0), @qtdMesesLocacao);
        SET @idReserva = SCOPE_IDENTITY();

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
