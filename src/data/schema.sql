-- The Strativa database: three catalogues, six value tables and one link table.
-- Keys are assigned by the program (largest key + 1), never by the engine.
-- Names compare without regard to letter case; unit texts compare exactly.
-- Numbers are DOUBLE (the SQL driver reports that type name as a floating-point column).
-- A catalogue row (material, chemical, reference) cannot be deleted while a value row refers to it.

CREATE TABLE MATERIAL (
    Cod_Material INTEGER NOT NULL PRIMARY KEY,
    Material VARCHAR(255) COLLATE NOCASE
);

CREATE TABLE CHEMICAL (
    Cod_Chemical INTEGER NOT NULL PRIMARY KEY,
    Chemical VARCHAR(255) COLLATE NOCASE
);

CREATE TABLE REFERENCE (
    ReferenceID INTEGER NOT NULL,
    Reference TEXT COLLATE NOCASE,
    Type VARCHAR(2) COLLATE NOCASE,
    CONSTRAINT PK_REFERENCE PRIMARY KEY (ReferenceID)
);
CREATE UNIQUE INDEX PrimaryKey ON REFERENCE (ReferenceID);
CREATE INDEX ReferenceId ON REFERENCE (ReferenceID);

CREATE TABLE SoilParameter (
    SoilParameterID INTEGER NOT NULL PRIMARY KEY,
    MaterialId INTEGER REFERENCES MATERIAL (Cod_Material) ON DELETE RESTRICT,
    ReferenceID INTEGER REFERENCES REFERENCE (ReferenceID) ON DELETE RESTRICT,
    Parameter VARCHAR(2) COLLATE NOCASE,
    BestEstimate DOUBLE,
    Unit VARCHAR(50),
    Comments VARCHAR(255)
);
CREATE INDEX SoilParameter_MaterialId ON SoilParameter (MaterialId);
CREATE INDEX SoilParameter_ReferenceID ON SoilParameter (ReferenceID);

CREATE TABLE Adsorption (
    AdsorptionId INTEGER NOT NULL PRIMARY KEY,
    ChemicalId INTEGER REFERENCES CHEMICAL (Cod_Chemical) ON DELETE RESTRICT,
    MaterialId INTEGER REFERENCES MATERIAL (Cod_Material) ON DELETE RESTRICT,
    ReferenceId INTEGER REFERENCES REFERENCE (ReferenceID) ON DELETE RESTRICT,
    BestEstimate DOUBLE,
    BestEstimateUnit VARCHAR(50),
    Comments VARCHAR(255)
);
CREATE INDEX Adsorption_ChemicalId ON Adsorption (ChemicalId);
CREATE INDEX Adsorption_MaterialId ON Adsorption (MaterialId);
CREATE INDEX Adsorption_ReferenceId ON Adsorption (ReferenceId);

CREATE TABLE Dispersity (
    DispersityID INTEGER NOT NULL PRIMARY KEY,
    MaterialId INTEGER REFERENCES MATERIAL (Cod_Material) ON DELETE RESTRICT,
    ReferenceID INTEGER REFERENCES REFERENCE (ReferenceID) ON DELETE RESTRICT,
    DistanceBestEstimate DOUBLE,
    DistanceBestEstimateUnit VARCHAR(50),
    DispersityBestEstimate DOUBLE,
    DispersityBestEstimateUnit VARCHAR(50),
    Comments VARCHAR(255)
);
CREATE INDEX Dispersity_MaterialId ON Dispersity (MaterialId);
CREATE INDEX Dispersity_ReferenceID ON Dispersity (ReferenceID);

CREATE TABLE HalfLife (
    HalfLifeID INTEGER NOT NULL PRIMARY KEY,
    ChemicalId INTEGER REFERENCES CHEMICAL (Cod_Chemical) ON DELETE RESTRICT,
    ReferenceID INTEGER REFERENCES REFERENCE (ReferenceID) ON DELETE RESTRICT,
    BestEstimateParameterValue DOUBLE,
    BestEstimateUnit VARCHAR(50),
    Comments VARCHAR(255)
);
CREATE INDEX HalfLife_ChemicalId ON HalfLife (ChemicalId);
CREATE INDEX HalfLife_ReferenceID ON HalfLife (ReferenceID);

CREATE TABLE DrinkingWaterStandard (
    DrinkingWaterStandardID INTEGER NOT NULL PRIMARY KEY,
    ChemicalID INTEGER REFERENCES CHEMICAL (Cod_Chemical) ON DELETE RESTRICT,
    ReferenceID INTEGER REFERENCES REFERENCE (ReferenceID) ON DELETE RESTRICT,
    MaximumContaminantLevelStandard DOUBLE,
    MaximumContaminantLevelStandardType VARCHAR(255),
    MaximumContaminantLevelUnit VARCHAR(50),
    Comments VARCHAR(255)
);
CREATE INDEX DrinkingWaterStandard_ChemicalID ON DrinkingWaterStandard (ChemicalID);
CREATE INDEX DrinkingWaterStandard_ReferenceID ON DrinkingWaterStandard (ReferenceID);

CREATE TABLE PriorityPollutants (
    EPAPriorityPollutantsID INTEGER NOT NULL PRIMARY KEY,
    ChemicalId INTEGER REFERENCES CHEMICAL (Cod_Chemical) ON DELETE RESTRICT,
    CAS VARCHAR(50),
    ChemicalType VARCHAR(255),
    KinematicViscosity DOUBLE,
    DensityEstimate DOUBLE,
    DensityUnit VARCHAR(50),
    SolubilityEstimate DOUBLE,
    SolubilityUnit VARCHAR(50),
    LogKowEstimate DOUBLE,
    VapourPressureEstimate DOUBLE,
    HenrysCoefficientEstimate DOUBLE,
    Comments VARCHAR(255)
);
CREATE INDEX PriorityPollutants_ChemicalId ON PriorityPollutants (ChemicalId);

-- Links between chemical-property rows and their references; removing a property row removes its links.
CREATE TABLE EPA_REF (
    ReferenceID INTEGER NOT NULL REFERENCES REFERENCE (ReferenceID) ON DELETE RESTRICT,
    EPAPriorityPollutantsID INTEGER NOT NULL
        REFERENCES PriorityPollutants (EPAPriorityPollutantsID) ON DELETE CASCADE
);
CREATE INDEX EPA_REF_ReferenceID ON EPA_REF (ReferenceID);
CREATE INDEX EPA_REF_EPAPriorityPollutantsID ON EPA_REF (EPAPriorityPollutantsID);
