<?php

return [
    'notice' => "First line\r\nSecond line",
    'lone' => "One\rTwo",
    'plain' => 'Plain',
];
