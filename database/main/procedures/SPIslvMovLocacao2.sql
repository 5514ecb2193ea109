-- Rents an asset-tagged item: the movement that takes it out of its place (stock 1 to 0), the rental
-- with the next number, the plan's bonus months, and, for a rental made from a reservation, the
-- reservation concluded. The new keys come back in @idMovimento and @idLocacao; @cdLocacao is given
-- here, whatever arrives.
-- Refused (-1, nothing written): a missing, suspended (2) or cancelled (3) contract; an item that is
-- not rentable at exactly one place with quantity 1, or has an open rental; a reservation that is no
-- longer 'ABERTA'. Raised after the rollback: a second rental of the same item by the contract within
-- 365 days of an earlier one that was not released, and any unexpected error.
CREATE PROCEDURE dbo.SPIslvMovLocacao2
    @idMovimento INT = NULL OUTPUT,
    @qtMovimento INT = 1,
    @vlMovimento DECIMAL(18,2) = NULL,
    @idItemLocal INT = NULL,
    @idUsuario INT = NULL,
    @idLocacao INT = NULL OUTPUT,
    @cdLocacao INT = NULL,
    @dtLocacao DATETIME = NULL,
    @vlCobrado DECIMAL(18,2) = NULL,
    @dtValidade DATETIME = NULL,
    @dtPrevisaoDevolucao DATETIME = NULL,
    @idContrato INT = NULL,
    @idPessoaSolicitante INT = NULL,
    @idLogradouroSolicitante INT = NULL,
    @nnEnderecoSolicitante VARCHAR(5) = NULL,
    @dsComplementoEndSolicitante VARCHAR(100) = NULL,
    @dsObs VARCHAR(150) = NULL,
    @cpfSolicitante VARCHAR(11) = NULL,
    @rgSolicitante VARCHAR(20) = NULL,
    @cdTelefoneSolicitante VARCHAR(200) = NULL,
    @idFilial INT = NULL,
    @idPessoaUtiliza INT = NULL,
    @idReserva INT = 0,
    @dsEmailSolicitante VARCHAR(70) = NULL,
    @dtNascimentoSolicitante DATETIME = NULL,
    @dsFoneSMSSolicitante VARCHAR(11) = NULL,
    @nmUsuarioConectado VARCHAR(50) = NULL,
    @dsPontoRefEndSolicitante VARCHAR(80) = NULL,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;
    DECLARE @Bonificacao INT;

    IF @dtLocacao IS NULL OR @idPessoaSolicitante IS NULL OR @idFilial IS NULL OR ISNULL(@qtMovimento, 0) <> 1
        RETURN @Retorno;

    BEGIN TRY
        BEGIN TRAN;

        IF NOT EXISTS (SELECT 1 FROM dbo.cntContrato C WITH (UPDLOCK, HOLDLOCK)
                       WHERE C.idContrato = @idContrato AND C.idStatus NOT IN (2, 3))
           OR (SELECT COUNT(*) FROM dbo.vwItemLocal I WITH (UPDLOCK, HOLDLOCK)
               WHERE I.cdTombamento = (SELECT T.cdTombamento FROM dbo.vwItemLocal T WHERE T.idItemLocal = @idItemLocal)
                 AND I.flTombamento = 1 AND I.flLocacao = 1 AND I.qtAtual = 1) <> 1
           OR NOT EXISTS (SELECT 1 FROM dbo.vwItemLocal I
                          WHERE I.idItemLocal = @idItemLocal AND I.flTombamento = 1 AND I.flLocacao = 1
                            AND I.qtAtual = 1)
           OR EXISTS (SELECT 1 FROM dbo.slvLocacao L WITH (UPDLOCK, HOLDLOCK)
                      INNER JOIN dbo.estMovimento M ON M.idMovimento = L.idMovimento
                      WHERE M.idItemLocal = @idItemLocal AND L.dtDevolucao IS NULL)
           OR (ISNULL(@idReserva, 0) > 0
               AND NOT EXISTS (SELECT 1 FROM dbo.slvReserva R WITH (UPDLOCK, HOLDLOCK)
                               WHERE R.idReserva = @idReserva AND R.cdStatus = 'ABERTA'))
        BEGIN
            -- Nothing written yet: ending the transaction with a commit keeps a caller's own one open.
            COMMIT TRAN;
            SET @Retorno = -1;
            RETURN @Retorno;
        END

        -- One rental of an item per contract in a year: an earlier one counts until it is released.
        IF EXISTS (SELECT 1 FROM dbo.slvLocacao L
                   INNER JOIN dbo.estMovimento M ON M.idMovimento = L.idMovimento
                   INNER JOIN dbo.estItemLocal IL ON IL.idItemLocal = M.idItemLocal
                   WHERE L.idContrato = @idContrato AND L.flSegundaLocacao IS NULL
                     AND IL.idItem = (SELECT X.idItem FROM dbo.estItemLocal X WHERE X.idItemLocal = @idItemLocal)
                     AND L.dtLocacao >= DATEADD(DAY, -365, @dtLocacao) AND L.dtLocacao <= @dtLocacao)
        BEGIN
            SET @Retorno = -1;
            RAISERROR('O contrato já locou este item nos últimos 365 dias. A locação anterior precisa ser liberada (Liberar Locação).', 16, 1);
        END

        INSERT INTO dbo.estMovimento (idItemLocal, idTipoMovimento, qtMovimento, vlMovimento, dtMovimento, idUsuario)
        VALUES (@idItemLocal, 1, @qtMovimento, @vlMovimento, GETDATE(), @idUsuario);
        SET @idMovimento = SCOPE_IDENTITY();

        UPDATE dbo.estItemLocal SET qtAtual = qtAtual - @qtMovimento WHERE idItemLocal = @idItemLocal;

        SELECT @cdLocacao = ISNULL(MAX(L.cdLocacao), 0) + 1 FROM dbo.slvLocacao L WITH (UPDLOCK, HOLDLOCK);

        SELECT @Bonificacao = ISNULL(MAX(S.qtBonusSolvena), 0)
        FROM dbo.cntServicoContrato SC
        INNER JOIN dbo.cntServico S ON S.idServico = SC.idServico
        WHERE SC.idContrato = @idContrato AND S.flUnico = 1 AND S.flTaxaDoFunerario = 0;

        INSERT INTO dbo.slvLocacao (cdLocacao, idContrato, idFilial, idMovimento, dtLocacao, dtValidade,
                                    dtPrevisaoDevolucao, vlCobrado, idPessoaSolicitante, idLogradouroSolicitante,
                                    nnEnderecoSolicitante, dsComplementoEndSolicitante, dsPontoRefEndSolicitante,
                                    cpfSolicitante, rgSolicitante, cdTelefoneSolicitante, dsEmailSolicitante,
                                    dsFoneSMSSolicitante, dtNascimentoSolicitante, idPessoaUtiliza, dsObs,
                                    Bonificacao, nnEnderecoTitular, idReserva, nmUsuarioConectado, idUsuario)
        VALUES (@cdLocacao, @idContrato, @idFilial, @idMovimento, @dtLocacao, @dtValidade,
                @dtPrevisaoDevolucao, @vlCobrado, @idPessoaSolicitante, @idLogradouroSolicitante,
                @nnEnderecoSolicitante, @dsComplementoEndSolicitante, @dsPontoRefEndSolicitante,
                @cpfSolicitante, @rgSolicitante, @cdTelefoneSolicitante, @dsEmailSolicitante,
                @dsFoneSMSSolicitante, @dtNascimentoSolicitante, @idPessoaUtiliza, @dsObs,
                @Bonificacao, @nnEnderecoSolicitante, NULLIF(@idReserva, 0), @nmUsuarioConectado, @idUsuario);
        SET @idLocacao = SCOPE_IDENTITY();

        IF ISNULL(@idReserva, 0) > 0
            UPDATE dbo.slvReserva SET cdStatus = 'CONCLUÍDA' WHERE idReserva = @idReserva;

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
